#include "platform/forms.h"
#include "platform/typing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>

#include <unordered_map>

namespace platform {

namespace {

// The one loaded instance of each window class, by class.
std::unordered_map<std::type_index, QPointer<Window>> &loadedWindows()
{
    static std::unordered_map<std::type_index, QPointer<Window>> windows;
    return windows;
}

// Key preview. One application-wide filter sees a key press at its first
// receiver, before that widget's own filters and handlers, and hands it to the
// receiver's window. A key the window does not swallow is then delivered by
// the filter itself, so that its propagation to parent widgets (which Qt does
// for ignored keys) is not previewed a second time.
class KeyPreviewFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *obj, QEvent *event) override
    {
        // A propagation step of a key we already delivered comes right after
        // that delivery, with no other event in between.
        const QEvent *delivered = m_delivered;
        m_delivered = nullptr;
        if (event->type() != QEvent::KeyPress)
            return false;
        if (event == delivered && isAncestorOfTarget(obj)) {
            m_delivered = event;   // the next parent may come too
            return true;
        }
        if (event == m_delivering)
            return false;
        auto *widget = qobject_cast<QWidget *>(obj);
        if (!widget)
            return false;
        auto *window = qobject_cast<Window *>(widget->window());
        if (!window || !window->keyPreview() || window->isUnloading())
            return false;

        auto *key = static_cast<QKeyEvent *>(event);
        bool handled = false;
        window->Form_KeyDown(key, handled);
        if (handled) {
            event->accept();
            return true;
        }
        QPointer<QWidget> target(widget);
        if (!target)
            return true;
        const QEvent *outer = m_delivering;
        m_delivering = event;
        QApplication::instance()->notify(target, event);
        m_delivering = outer;
        m_delivered = event;
        m_deliveredTo = target;
        return true;
    }

private:
    bool isAncestorOfTarget(QObject *obj) const
    {
        auto *w = qobject_cast<QWidget *>(obj);
        return w && m_deliveredTo && w->isAncestorOf(m_deliveredTo);
    }

    const QEvent *m_delivering = nullptr;
    const QEvent *m_delivered = nullptr;
    QPointer<QWidget> m_deliveredTo;
};

void ensureKeyPreviewFilter()
{
    static KeyPreviewFilter *filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new KeyPreviewFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

// The window system puts the program's name on a window whose caption is empty; a window
// without a caption of its own shows a blank one.
void blankCaption(Window *w)
{
    if (w->windowTitle().isEmpty())
        w->setWindowTitle(QStringLiteral(" "));
}

// Qt lays out a plain text box's paragraphs from its left edge whatever the window's direction;
// in a right-to-left window they read right to left from the box's right edge, as a line box's do.
void plainTextFromTheRight(Window *w)
{
    for (QPlainTextEdit *box : w->findChildren<QPlainTextEdit *>()) {
        if (box->layoutDirection() != Qt::RightToLeft)
            continue;
        QTextOption option = box->document()->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        box->document()->setDefaultTextOption(option);
    }
}

// The same when a window turns right to left after it was made (the look applied later).
class ReadingOrderWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange)
            if (auto *w = qobject_cast<Window *>(obj))
                plainTextFromTheRight(w);
        return false;
    }
};

void watchReadingOrder(Window *w)
{
    static QPointer<ReadingOrderWatch> watch;
    if (!watch)
        watch = new ReadingOrderWatch(QCoreApplication::instance());
    w->installEventFilter(watch);
}

// Stops what a window would otherwise keep doing until its deferred deletion.
void quieten(Window *w)
{
    for (QTimer *t : w->findChildren<QTimer *>())
        t->stop();
    w->hide();
}

} // namespace

Window::Window(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Window::~Window()
{
    Forms::forget(this);
}

void Window::setKeyPreview(bool on)
{
    m_keyPreview = on;
    if (on)
        ensureKeyPreviewFilter();
}

void Window::setVisible(bool visible)
{
    if (visible)
        blankCaption(this);
    QWidget::setVisible(visible);
}

void Window::closeEvent(QCloseEvent *event)
{
    if (m_unloading || Forms::unload(this))
        event->accept();
    else
        event->ignore();
}

Window *Forms::find(std::type_index key)
{
    auto &map = loadedWindows();
    auto it = map.find(key);
    if (it == map.end())
        return nullptr;
    if (!it->second || it->second->m_unloading) {
        map.erase(it);
        return nullptr;
    }
    return it->second.data();
}

void Forms::enrol(std::type_index key, Window *w, bool owned)
{
    // Box lengths limit typing only, in every window (before its load writes any box).
    applyTypingRules(w);
    blankCaption(w);
    plainTextFromTheRight(w);
    watchReadingOrder(w);
    w->m_ownedByForms = owned;
    w->m_unloading = false;
    loadedWindows()[key] = w;
}

void Forms::forget(Window *w)
{
    auto &map = loadedWindows();
    for (auto it = map.begin(); it != map.end();) {
        if (!it->second || it->second.data() == w)
            it = map.erase(it);
        else
            ++it;
    }
}

bool Forms::unload(Window *w)
{
    if (!w || w->m_unloading)
        return true;
    if (!w->Form_QueryUnload())
        return false;
    w->m_unloading = true;
    w->Form_Unload();
    forget(w);
    quieten(w);
    if (w->m_ownedByForms)
        w->deleteLater();
    return true;
}

void Forms::unloadAll()
{
    std::vector<QPointer<Window>> windows;
    for (auto &entry : loadedWindows())
        windows.push_back(entry.second);
    loadedWindows().clear();
    for (auto &w : windows) {
        if (!w || w->m_unloading)
            continue;
        w->m_unloading = true;
        quieten(w);
        if (w->m_ownedByForms)
            w->deleteLater();
    }
}

void Forms::destroyPending()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Forms::bringToFront(Window *w)
{
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

} // namespace platform
