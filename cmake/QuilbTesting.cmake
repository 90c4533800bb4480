# Test helpers shared by every tests/<subsystem>/CMakeLists.txt.
#
#   quilb_add_gtest(NAME SOURCES a.cpp b.cpp LIBS quilb_util)
#       A GoogleTest program for logic without windows.
#   quilb_add_qtest(NAME SOURCES a.cpp LIBS quilb_grid)
#       A Qt Test program; it runs with the offscreen platform.
#
# Tests find the shared corpus through QUILB_CORPUS_DIR and the project's fixtures through
# QUILB_TEST_DATA (both compile definitions); a test that needs the corpus skips when it is absent.

set(QUILB_CORPUS_DIR "${CMAKE_SOURCE_DIR}/../shared/corpus" CACHE PATH "Shared corpus of third-party pages")
set(QUILB_TEST_DATA "${CMAKE_SOURCE_DIR}/tests/data")

# The environment of every test: the offscreen platform, and under QUILB_SANITIZE the
# sanitizers' options (a finding stops the test; leaks of system libraries are suppressed).
# The tests' programs live apart from the program, so they are told where the reader process is.
set(QUILB_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen" "QUILB_READ_INDEX=${QUILB_OUTPUT_DIR}/quilb-read-index")
if(QUILB_SANITIZE)
    list(APPEND QUILB_TEST_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

function(_quilb_test_common name)
    target_compile_definitions(${name} PRIVATE
        QUILB_CORPUS_DIR="${QUILB_CORPUS_DIR}"
        QUILB_TEST_DATA="${QUILB_TEST_DATA}"
        QUILB_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        QUILB_BINARY_DIR="${CMAKE_BINARY_DIR}")
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

function(quilb_add_gtest name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    find_package(GTest REQUIRED)
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Qt6::Core)
    _quilb_test_common(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUILB_TEST_ENVIRONMENT}")
endfunction()

function(quilb_add_qtest name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
    _quilb_test_common(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUILB_TEST_ENVIRONMENT}")
endfunction()
