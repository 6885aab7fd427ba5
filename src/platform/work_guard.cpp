#include "platform/work_guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <utility>

namespace platform {

namespace {

// Holds the closes of the windows that stood when the work began.
class CloseHolder : public QObject {
public:
    CloseHolder()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            m_before << w;
    }

    QList<QPointer<QWidget>> held;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || !m_before.contains(w))
            return false;
        if (!held.contains(w))
            held << w;
        event->ignore();
        return true;
    }

private:
    QList<QPointer<QWidget>> m_before;
};

int g_depth = 0;
CloseHolder *g_holder = nullptr;

} // namespace

WorkGuard::WorkGuard()
{
    if (g_depth++ > 0 || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    g_holder = new CloseHolder;
    QCoreApplication::instance()->installEventFilter(g_holder);
}

WorkGuard::~WorkGuard()
{
    if (--g_depth > 0 || !g_holder)
        return;
    const std::unique_ptr<CloseHolder> holder(std::exchange(g_holder, nullptr));
    QCoreApplication::instance()->removeEventFilter(holder.get());
    // Each close as it was asked, once control is back in the event loop; a window gone
    // meanwhile needs none.
    for (const QPointer<QWidget> &w : std::as_const(holder->held))
        if (w)
            QMetaObject::invokeMethod(w.data(), [w] { if (w) w->close(); }, Qt::QueuedConnection);
}

bool WorkGuard::running() { return g_depth > 0; }

} // namespace platform
