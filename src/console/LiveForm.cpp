/*
 * Shows one picture in a label inside a single top-level window, working in twips for the zoom
 * factor and the stored size. The zoom takes the natural size from the window caption, so
 * setPicture must run before a resize or zoom key can give a meaningful factor. Zoom keys resize
 * the window; resizeEvent stretches the label and, for other resizes, works the factor out again
 * from the label's width. Closing clears s_current, so the next open builds a new window.
 */
#include "console/LiveForm.h"

#include "platform/Desktop.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace console {

namespace keys = settings::keys;

LiveForm* LiveForm::s_current = nullptr;
// Shared by successive viewers. A default QSize is -1 x -1, which no window matches, so the first
// resize with FixPreview on stores both numbers.
QSize LiveForm::s_lastStoredSize;

namespace {
// Below this width the window's own minimum may be wider than the picture: the picture then
// keeps its zoomed size instead of filling the window.
constexpr int kFillWidthTwips = 1680;
} // namespace

LiveForm::LiveForm(QWidget* mainWindow, settings::SettingsStore& store)
    : QWidget(mainWindow, Qt::Window), m_mainWindow(mainWindow), m_store(store) {
    setObjectName(QStringLiteral("LiveForm"));
    // Qt defers this deletion, so a handler that calls close() may still finish its work on the
    // object.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(grey);
    m_twipsX = platform::twipsPerPixelX();
    m_twipsY = platform::twipsPerPixelY();
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("LIVIMG"));
    m_picture->setScaledContents(true);
    m_picture->installEventFilter(this);
}

// With a viewer already open both arguments are ignored; showing the window is left to the caller.
LiveForm* LiveForm::open(QWidget* mainWindow, settings::SettingsStore& store) {
    if (!s_current)
        s_current = new LiveForm(mainWindow, store);
    return s_current;
}

LiveForm* LiveForm::current() {
    return s_current;
}

void LiveForm::closeViewer() {
    if (s_current)
        s_current->close();
}

void LiveForm::setPicture(const QImage& picture, const QString& caption) {
    m_picture->setPixmap(QPixmap::fromImage(picture));
    m_picture->setScaledContents(true);
    setWindowTitle(caption);
    // Zero marks the factor as unknown until the next resize or zoom key derives it from the
    // label.
    m_zoom = 0.0f;
}

// Takes the last '(' so that one in the file name does no harm: "a(1).png (640 x 480) C:\pics"
// gives 640 and 480, or 9600 x 7200 at 15 twips per pixel. Without any '(' the result is an
// invalid size, which zoom refuses.
QSize LiveForm::naturalSizeFromCaption() const {
    const QString caption = windowTitle();
    const qsizetype open = caption.lastIndexOf(u'(');
    if (open < 0)
        return QSize();
    const QString tail = caption.mid(open + 1);
    const int width = tail.section(u'x', 0, 0).trimmed().toInt();
    const QString afterX = tail.section(u'x', 1);
    int height = 0;
    qsizetype i = 0;
    while (i < afterX.size() && afterX[i] == u' ')
        ++i;
    const qsizetype start = i;
    while (i < afterX.size() && afterX[i].isDigit())
        ++i;
    height = afterX.mid(start, i - start).toInt();
    return QSize(width * m_twipsX, height * m_twipsY);
}

void LiveForm::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // A modifier on its own (the Shift that "+" needs on the main keyboard) is not a key of
    // its own: it neither zooms nor gives the focus away.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        event->accept();
        return;
    default:
        break;
    }
    if (event->key() == Qt::Key_Escape) {
        // The keyboard's way to close the viewer, as the right mouse button does.
        close();
    } else if (text == u"=") {
        actualSize();
    } else if (text == u"+" || event->key() == Qt::Key_Plus) {
        zoom(true);
    } else if (text == u"-" || event->key() == Qt::Key_Minus) {
        zoom(false);
    } else if (m_mainWindow) {
        // Every other key gives the focus back to the main window.
        m_mainWindow->activateWindow();
        m_mainWindow->setFocus();
    }
    event->accept();
}

void LiveForm::actualSize() {
    const QPixmap pixmap = m_picture->pixmap();
    if (pixmap.isNull())
        return;
    m_picture->setScaledContents(false);
    // The width changes first with resizeEvent held off; the second resize lets it run, and the
    // factor is set last so that the one calculated there does not stand.
    m_suppressResize = true;
    m_picture->setGeometry(0, 0, pixmap.width(), pixmap.height());
    resize(pixmap.width(), height());
    m_suppressResize = false;
    resize(pixmap.width(), pixmap.height());
    m_zoom = 1.0f;
}

void LiveForm::zoom(bool in) {
    const QSize natural = naturalSizeFromCaption();
    if (natural.width() <= 0 || natural.height() <= 0)
        return;
    if (m_zoom == 0.0f)
        m_zoom = float(m_picture->width() * m_twipsX) / float(natural.width());
    // Single precision, so that from 1.0 the steps end at 2.0 and at 0.2.
    if (in) {
        if (m_zoom > 2.0f)
            return;
        m_zoom += 0.2f;
    } else {
        if (m_zoom < 0.4f)
            return;
        m_zoom -= 0.2f;
    }
    m_picture->setScaledContents(true);
    // A 640 x 480 picture at 15 twips per pixel is 9600 x 7200 twips; shown 320 pixels wide its
    // factor is 0.5, and "+" makes it 0.7, so the window becomes 448 x 336 pixels.
    const int w = int(natural.width() * m_zoom) / m_twipsX;
    const int h = int(natural.height() * m_zoom) / m_twipsY;
    m_zooming = true;
    resize(w, h);
    m_zooming = false;
    // resizeEvent leaves the label alone at this width, so it is sized here.
    if (frameGeometry().width() * m_twipsX <= kFillWidthTwips)
        m_picture->resize(w, h);
}

void LiveForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_suppressResize)
        return;
    const QSize window(frameGeometry().width() * m_twipsX, frameGeometry().height() * m_twipsY);
    // Each side is written only when it differs from the last stored value, so repeated resize
    // events do not rewrite the settings.
    if (m_store.readFlag(keys::FixPreview, 0)) {
        if (window.width() != s_lastStoredSize.width()) {
            m_store.writeNumber(keys::PicViewWidth, window.width());
            s_lastStoredSize.setWidth(window.width());
        }
        if (window.height() != s_lastStoredSize.height()) {
            m_store.writeNumber(keys::PicViewHeight, window.height());
            s_lastStoredSize.setHeight(window.height());
        }
    }
    if (window.width() > kFillWidthTwips)
        m_picture->resize(size());
    if (m_zooming)
        return;
    const QSize natural = naturalSizeFromCaption();
    m_zoom = natural.width() > 0 ? float(m_picture->width() * m_twipsX) / float(natural.width()) : 1.0f;
}

void LiveForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        close();
}

bool LiveForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LiveForm::closeEvent(QCloseEvent* event) {
    hide();
    setWindowTitle(QString());
    m_picture->clear();
    // Forgotten here rather than on destruction, since the object outlives this event and open
    // must not hand it out again.
    if (s_current == this)
        s_current = nullptr;
    event->accept();
}

bool TogglePreviewInternal(settings::SettingsStore& store, bool consoleRight, bool& changed) {
    const bool internal = store.readFlag(keys::PrevInternal, -1);
    // With the console below the list nothing is stored and the current setting is returned as it
    // is.
    changed = consoleRight;
    if (!consoleRight)
        return internal;
    store.writeFlag(keys::PrevInternal, !internal);
    if (!internal)
        LiveForm::closeViewer();
    return !internal;
}

} // namespace console
