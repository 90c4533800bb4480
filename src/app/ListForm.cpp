#include "app/ListForm.h"

#include "dialogs/DialogOwner.h"
#include "dialogs/FolderComboBox.h"
#include "dialogs/PickFolder.h"
#include "platform/Desktop.h"
#include "platform/PrivateProfile.h"
#include "platform/SystemTime.h"
#include "settings/FolderRegistry.h"
#include "settings/LevelColourTable.h"
#include "settings/SettingKeys.h"
#include "util/DateStamp.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/Texts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>

namespace app {

namespace keys = settings::keys;

namespace {

// The window's designed size in twips.
constexpr int kDesignWidth = 7695;
constexpr int kDesignHeight = 4185;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, const QString& tip = QString())
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setToolTip(tip);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

ListForm::ListForm(ProgramState state, QWidget* parent)
    : QMainWindow(parent), m_state(std::move(state)), m_store(m_state.settingsFile)
{
    setObjectName(QStringLiteral("ListForm"));
    setWindowTitle(QStringLiteral("Quilb"));
    setWindowIcon(QIcon(QStringLiteral(":/quilb/quilb.png")));
    createControls();
    m_registry = std::make_unique<settings::FolderRegistry>(m_store, *DIRLST, *CACLST, *this);
    dialogs::setDialogOwner(this);
    m_menus = buildMenuBar(menuBar(), this);
    connectMenus();
    connectFolderLists();
    resize(kDesignWidth / m_state.twipsPerPixelX, kDesignHeight / m_state.twipsPerPixelY);
}

ListForm::~ListForm() = default;

void ListForm::createControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ListFormClient"));
    setCentralWidget(client);

    CACLST = new dialogs::FolderComboBox(dialogs::FolderComboBox::Role::ViewFolders, client);
    CACLST->setObjectName(QStringLiteral("CACLST"));
    CACLST->setToolTip(QStringLiteral("ﾘｽﾄを表示するﾌｫﾙﾀﾞｰを選択"));
    Label1 = makeLabel(client, "Label1", QStringLiteral("表示フォルダー"));

    GRIDDISP = new QWidget(client);
    GRIDDISP->setObjectName(QStringLiteral("GRIDDISP"));
    GRIDDISP->setFocusPolicy(Qt::StrongFocus);
    GRIDDISP->setAutoFillBackground(true);
    SCRBAR = new QScrollBar(Qt::Vertical, client);
    SCRBAR->setObjectName(QStringLiteral("SCRBAR"));

    const QString headers[3] = {QStringLiteral("Title"), QStringLiteral("URL  ( http:// )"),
                                QStringLiteral("FileName")};
    for (int i = 0; i < 3; ++i)
        ITMNAM[i] = makeLabel(client, QStringLiteral("ITMNAM%1").arg(i).toLatin1().constData(), headers[i]);

    const QString sortCaptions[3] = {QStringLiteral("ﾀｲﾄﾙ順"), QStringLiteral("日付順"), QStringLiteral("名前順")};
    const QString sortTips[3] = {QStringLiteral("ﾀｲﾄﾙ順にｿｰﾄ"), QStringLiteral("日付順にｿｰﾄ"),
                                 QStringLiteral("ﾌｧｲﾙ名順にｿｰﾄ")};
    for (int i = 0; i < 3; ++i)
        SRTBTN[i] = makeLabel(client, QStringLiteral("SRTBTN%1").arg(i).toLatin1().constData(), sortCaptions[i],
                              sortTips[i]);
    TOPBTN = makeLabel(client, "TOPBTN", QStringLiteral("Level 1"), QStringLiteral("先頭ﾚﾍﾞﾙのﾘｽﾄだけ表示"));
    PRVBTN = makeLabel(client, "PRVBTN", QStringLiteral("Prev"), QStringLiteral("画像をｳｨﾝﾄﾞｳ内で表示"));

    // Two captions, one the shadow of the other: (0) lies 15 twips lower and further right.
    VERDSP[0] = makeLabel(client, "VERDSP0", QStringLiteral("Quilb Ver2.4"));
    VERDSP[1] = makeLabel(client, "VERDSP1", QStringLiteral("Quilb Ver2.4"));
    VERDSP[0]->setStyleSheet(QStringLiteral("color: #E0E0E0; background: transparent;"));
    VERDSP[1]->setStyleSheet(QStringLiteral("color: #808000; background: transparent;"));
    LOGIMG = makeLabel(client, "LOGIMG", QString());
    LOGIMG->setPixmap(QPixmap(QStringLiteral(":/quilb/logo.png")));

    CONGRD = new QWidget(client);
    CONGRD->setObjectName(QStringLiteral("CONGRD"));
    CONGRD->setFocusPolicy(Qt::StrongFocus);
    CONGRD->setAutoFillBackground(true);
    SCRCON = new QScrollBar(Qt::Vertical, client);
    SCRCON->setObjectName(QStringLiteral("SCRCON"));
    PICVIW = makeLabel(client, "PICVIW", QString());
    PICVIW->setScaledContents(true);
    PICVIW->hide();

    COPBTN = makeButton(client, "COPBTN", QStringLiteral("保存"), QStringLiteral("選択されたﾌｧｲﾙをｺﾋﾟｰ"));
    DELBTN = makeButton(client, "DELBTN", QStringLiteral("削除"), QStringLiteral("選択されたﾌｧｲﾙを削除"));
    FNDBTN = makeButton(client, "FNDBTN", QStringLiteral("検索"), QStringLiteral("文字の検索"));
    REFBTN = makeButton(client, "REFBTN", QStringLiteral("参照"), QStringLiteral("新しい保存先を追加"));
    DSPBTN = makeButton(client, "DSPBTN", QStringLiteral("表示"), QStringLiteral("ﾌﾞﾗｳｻﾞで表示"));
    LSTNAM = makeLabel(client, "LSTNAM", QStringLiteral("保存先"));
    DIRLST = new dialogs::FolderComboBox(dialogs::FolderComboBox::Role::Destinations, client);
    DIRLST->setObjectName(QStringLiteral("DIRLST"));
}

void ListForm::connectMenus()
{
    for (auto it = m_menus.actions.cbegin(); it != m_menus.actions.cend(); ++it) {
        const QString name = it.key();
        connect(it.value(), &QAction::triggered, this, [this, name] { runMenuCommand(name); });
    }
}

void ListForm::connectFolderLists()
{
    connect(CACLST, &dialogs::FolderComboBox::chosen, this, &ListForm::onViewFolderChosen);
    connect(CACLST, &dialogs::FolderComboBox::leaveRequested, this, [this] { GRIDDISP->setFocus(); });
    connect(DIRLST, &dialogs::FolderComboBox::leaveRequested, this, [this] { GRIDDISP->setFocus(); });
    connect(CACLST, &dialogs::FolderComboBox::focusLost, this,
            [this] { m_registry->viewListFocusLost(m_state.viewFolder); });
    connect(REFBTN, &QPushButton::clicked, this, [this] { m_registry->AddDestination(); });
}

void ListForm::runMenuCommand(const QString& name)
{
    // MENUNUL has no action of its own: choosing it only closes the popup.
    if (name == u"MENUHHLP")
        platform::showHelp(this, util::JoinPath(m_state.programFolder, QStringLiteral("Quilb.HLP")));
    else if (name == u"MENUFADDS")
        m_registry->AddDestination();
    else if (name == u"MENUFERSS")
        m_registry->RemoveDestination();
    else if (name == u"MENUFSELS")
        DIRLST->openList();
    else if (name == u"MENUFSELC")
        CACLST->openList();
    else if (name == u"MENUFADDC")
        m_registry->AddViewFolder();
    else if (name == u"MENUFERSC")
        m_registry->RemoveViewFolder(m_state.viewFolder);
}

void ListForm::onViewFolderChosen()
{
    // FIXME: a running daily search is asked to stop and the page display's files are removed
    // here once those parts exist.
    if (CACLST->isLoadSuppressed())
        return;
    viewFolderChange(CACLST->currentText());
}

QString ListForm::pickFolder(const QString& caption, const QString& startFolder)
{
    const QString folder = dialogs::PickFolder(caption, startFolder);
    show();
    activateWindow();
    return folder;
}

void ListForm::showMessage(const QString& text)
{
    platform::messageBox(this, text);
}

void ListForm::viewFolderChange(const QString& folder)
{
    // FIXME: the scan and the catalogue build follow here once the catalogue is connected.
    if (folder.isEmpty())
        return;
    m_state.viewFolder = folder;
    m_store.writeText(keys::CacheDir, folder);
}

void ListForm::clearPageGrid() {}

void ListForm::layoutControls()
{
    // FIXME: provisional placement until the window layout rules are connected.
    const QWidget* client = centralWidget();
    const int w = client->width();
    const int h = client->height();
    const int line = fontMetrics().height() + 6;
    Label1->setGeometry(4, 4, 90, line);
    CACLST->setGeometry(96, 4, qMax(50, w - 100), line);
    const int headerTop = 8 + line;
    const int consoleWidth = qMax(80, w / 4);
    const int listWidth = qMax(50, w - consoleWidth - 20);
    const int colWidth = listWidth / 3;
    for (int i = 0; i < 3; ++i)
        ITMNAM[i]->setGeometry(4 + i * colWidth, headerTop, colWidth, line);
    const int bottomLine = h - line - 4;
    const int gridTop = headerTop + line;
    GRIDDISP->setGeometry(4, gridTop, listWidth - 16, qMax(10, bottomLine - gridTop - 4));
    SCRBAR->setGeometry(4 + listWidth - 16, gridTop, 16, qMax(10, bottomLine - gridTop - 4));
    CONGRD->setGeometry(w - consoleWidth - 4, headerTop, consoleWidth - 16, qMax(10, bottomLine - headerTop - 4));
    SCRCON->setGeometry(w - 20, headerTop, 16, qMax(10, bottomLine - headerTop - 4));
    int x = 4;
    for (QWidget* c : std::initializer_list<QWidget*>{SRTBTN[0], SRTBTN[1], SRTBTN[2], TOPBTN, PRVBTN}) {
        c->setGeometry(x, bottomLine, 52, line);
        x += 54;
    }
    for (QWidget* c : std::initializer_list<QWidget*>{COPBTN, DELBTN, FNDBTN, DSPBTN, REFBTN}) {
        c->setGeometry(x, bottomLine, 48, line);
        x += 50;
    }
    LSTNAM->setGeometry(x, bottomLine, 44, line);
    DIRLST->setGeometry(x + 46, bottomLine, qMax(40, w - x - 50), line);
    VERDSP[1]->setGeometry(w - 110, 4, 100, line);
    VERDSP[0]->setGeometry(w - 109, 5, 100, line);
    LOGIMG->setGeometry(w - 140, 4, 28, line);
}

void ListForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutControls();
}

void ListForm::readDisplaySettings()
{
    // Colours of the grid and the labels; defaults depend on the display's colour count.
    const auto d = keys::colourDefaults(m_state.displayColourCount);
    auto labelColour = [this](QLabel* label, const QString& key, quint32 def) {
        const quint32 c = m_store.readColour(key, def);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(platform::resolveColour(c).name()));
    };
    labelColour(PRVBTN, keys::ListButtonCol, d.listButton);
    for (QLabel* b : SRTBTN)
        labelColour(b, keys::SortButtonCol, d.sortButton);
    labelColour(TOPBTN, keys::LevelButtonCol, d.levelButton);
    const quint32 titleFore = m_store.readColour(keys::TitleForeCol, d.titleFore);
    const quint32 titleBack = m_store.readColour(keys::TitleBackCol, d.titleBack);
    for (QLabel* header : ITMNAM) {
        header->setAutoFillBackground(true);
        header->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                                  .arg(platform::resolveColour(titleFore).name(), platform::resolveColour(titleBack).name()));
    }
    QPalette listPalette = GRIDDISP->palette();
    listPalette.setColor(QPalette::Window, platform::resolveColour(m_store.readColour(keys::ListBackCol, d.listBack)));
    GRIDDISP->setPalette(listPalette);
}

void ListForm::applyStoredPlace()
{
    const int tx = m_state.twipsPerPixelX;
    const int ty = m_state.twipsPerPixelY;
    const int left = m_store.readNumber(keys::PositionX, 0) / tx;
    const int top = m_store.readNumber(keys::PositionY, 0) / ty;
    // The size keys are read from the same section spelled in capitals.
    const QString width = platform::getPrivateProfileString(QStringLiteral("OPTIONS"), keys::WIDTH, QString(),
                                                            m_store.file());
    if (!width.trimmed().isEmpty()) {
        const QString height = platform::getPrivateProfileString(QStringLiteral("OPTIONS"), keys::HEIGHT, QString(),
                                                                 m_store.file());
        const int w = settings::SettingsStore::numberValue(width) / tx;
        const int h = settings::SettingsStore::numberValue(height) / ty;  // absent height applies 0
        move(left, top);
        resize(qMax(w, minimumWidth()), qMax(h, minimumHeight()));
    } else {
        move(left, top);
    }
}

void ListForm::load()
{
    m_state.loading = true;
    // 1-3: separators and character classes belong to their users; screen metrics; WINDIR.
    m_state.twipsPerPixelX = platform::twipsPerPixelX();
    m_state.twipsPerPixelY = platform::twipsPerPixelY();
    m_state.displayColourCount = platform::displayColourCount();
    m_state.windowsFolder = qEnvironmentVariable("WINDIR", QStringLiteral("C:\\WINDOWS"));

    // 4-6: folders, with the browser's defaults written on first use when they exist.
    m_state.viewFolder = m_store.readText(keys::CacheDir);
    if (m_state.viewFolder.isEmpty()) {
        const QString cache = m_state.windowsFolder + QStringLiteral("\\Temporary Internet Files");
        if (util::FolderExists(cache)) {
            m_state.viewFolder = cache;
            m_store.writeText(keys::CacheDir, cache);
        }
    }
    m_state.historyFolder = m_store.readText(keys::URLdir);
    if (m_state.historyFolder.isEmpty()) {
        const QString history = m_state.windowsFolder + QStringLiteral("\\History");
        if (util::FolderExists(history)) {
            m_state.historyFolder = history;
            m_store.writeText(keys::URLdir, history);
        }
    }
    m_state.backupFolder = m_store.readText(keys::BackupDir);
    m_state.tempFolder = util::JoinPath(m_state.programFolder, QStringLiteral("TEMP"));

    // 7: destination list, then the stored destination.
    m_registry->FillDestinations(m_store.readText(keys::DestDir));

    // 8-9: the browser-cache flag, the loading flag, flat label buttons.
    m_store.readFlag(keys::IE3_Installed, 0);
    for (QLabel* label : {PRVBTN, TOPBTN, SRTBTN[0], SRTBTN[1], SRTBTN[2]})
        label->setFrameShape(QFrame::NoFrame);

    // 10-12: level colours and display flags.
    m_state.levelColours = settings::levelColourTable(m_store.readNumber(keys::TopColor, 1));
    const bool levelColouring = m_store.readSwitch(keys::COLOR);
    Q_UNUSED(levelColouring)

    // 13: the page list font.
    const QString fontName = m_store.readText(keys::FontName);
    if (!fontName.isEmpty()) {
        QFont font = GRIDDISP->font();
        font.setFamily(fontName);
        const QString size = m_store.readText(keys::FontSize);
        if (!size.isEmpty())
            font.setPointSizeF(qMax(1.0, util::Val(size)));
        font.setBold(m_store.readFlag(keys::FontBold, 0));
        GRIDDISP->setFont(font);
    }

    // 14-16: console and preview flags, colours, the find text.
    readDisplaySettings();
    m_findString = m_store.readText(keys::FindString);

    // 17-20: place and size, then show the window disabled and let it paint.
    applyStoredPlace();
    setEnabled(false);
    show();
    platform::processPendingEvents();

    // 21: the list stamp of this run.
    m_state.listStamp = util::DateStamp(platform::dateTimeText(platform::now()));

    // 22-25: lists and the first catalogue.
    loadUrlList();
    if (m_store.readFlag(keys::ReadNewURL, 0))
        requestFreshAssembly();
    clearPassMarks();
    m_registry->FillViewFolders(m_state.viewFolder);

    // 26-27.
    setEnabled(true);
    m_state.loading = false;
    if (m_store.readText(keys::LastAppend) != platform::todayText())
        runDailySearch();
}

void ListForm::closeEvent(QCloseEvent* event)
{
    if (queryUnload())
        event->accept();
    else
        event->ignore();
}

bool ListForm::queryUnload()
{
    if (m_ended)
        return true;
    if (m_state.busy || m_state.loading) {
        hide();
        m_state.closeRequested = true;
        return false;
    }
    saveChangedLists();
    removeShowFiles();
    if (DIRLST->currentIndex() >= 0)
        m_store.writeText(keys::DestDir, DIRLST->currentText());
    if (!m_findString.isEmpty())
        m_store.writeText(keys::FindString, m_findString);
    const QRect frame = frameGeometry();
    m_store.writeNumber(keys::PositionX, frame.x() * m_state.twipsPerPixelX);
    m_store.writeNumber(keys::PositionY, frame.y() * m_state.twipsPerPixelY);
    // FIXME: PicViewX/Y and SavePosX/Y are written here once the picture viewer and the
    // destination panel exist.
    endProgram();
    return true;
}

void ListForm::endProgram()
{
    m_ended = true;
    QCoreApplication::exit(0);
}

// FIXME: the steps below are connected to the folder registry, the catalogue and the page
// display as those parts join the program; until then they leave the lists empty.
void ListForm::loadUrlList() {}
void ListForm::requestFreshAssembly() {}
void ListForm::clearPassMarks() {}
void ListForm::runDailySearch() {}
void ListForm::saveChangedLists() {}
void ListForm::removeShowFiles() {}

}  // namespace app
