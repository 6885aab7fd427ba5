#pragma once
// Window framework: one instance per window class, load / query-unload /
// unload steps, and key preview.
//
//   class bimeha : public platform::Window { ... void Form_Load() override; };
//   platform::Forms::get<bimeha>()   -> loaded (Form_Load run), not shown
//   platform::Forms::show<bimeha>()  -> loaded if needed, shown modeless, in front
//   platform::Forms::unload<bimeha>()-> Form_QueryUnload, Form_Unload, destroyed
//
// Windows are keyed by their C++ class (typeid). A window created by get()
// belongs to Forms and is destroyed by unload (deleteLater, so a window may
// unload itself from its own handler). Tests that build a window on the stack
// may register it with adopt(); such a window is only hidden by unload.

#include <QPointer>
#include <QWidget>
#include <typeindex>
#include <typeinfo>
#include <type_traits>

class QKeyEvent;

namespace platform {

class Forms;

// Base of every window of the program. Qt::WA_DeleteOnClose is off: closing
// by the title bar runs the same path as Forms::unload (asks Form_QueryUnload).
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    // The load step, run once by Forms right after construction.
    virtual void Form_Load() {}
    // Asked before unloading; return false to keep the window ("save changes?").
    virtual bool Form_QueryUnload() { return true; }
    // Last step before the window is destroyed (release connections here).
    virtual void Form_Unload() {}
    // With key preview on, sees every key press meant for this window or any of
    // its child widgets before that widget does; set handled to swallow the key.
    virtual void Form_KeyDown(QKeyEvent *event, bool &handled) { Q_UNUSED(event); handled = false; }

    void setKeyPreview(bool on);
    bool keyPreview() const { return m_keyPreview; }

    // True once unload has begun (the widget may still exist until deleted).
    bool isUnloading() const { return m_unloading; }

    // A window without a caption of its own has a blank one (from its enrolment or its first
    // showing): the window system would put the program's name on an empty caption.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class Forms;
    bool m_keyPreview = false;
    bool m_unloading = false;
    bool m_ownedByForms = false;
};

class Forms {
public:
    // The single instance of T; creates it and runs its Form_Load (without
    // showing it) when T is not loaded.
    template <class T> static T *get()
    {
        static_assert(std::is_base_of_v<Window, T>, "Forms keeps platform::Window subclasses");
        if (Window *w = find(typeid(T)))
            return static_cast<T *>(w);
        T *w = new T();
        enrol(typeid(T), w, true);
        w->Form_Load();
        return w;
    }

    template <class T> static bool isLoaded() { return find(typeid(T)) != nullptr; }

    // Loads T if needed, shows it modeless, raises and activates it. A window
    // already loaded keeps its state.
    template <class T> static T *show()
    {
        T *w = get<T>();
        bringToFront(w);
        return w;
    }

    // Hides T; like any touch, loads it (hidden) first when it is not loaded.
    template <class T> static void hide() { get<T>()->hide(); }

    // Unloads T: asks Form_QueryUnload (false cancels, returns false), runs
    // Form_Unload and destroys the window, so the next get() makes a fresh one.
    // Unloading a window that is not loaded does nothing and returns true.
    template <class T> static bool unload() { return unload(find(typeid(T))); }
    static bool unload(Window *w);

    // Ends every window without questions and without Form_Unload (program exit).
    static void unloadAll();

    // Registers a window the caller owns (tests build windows on the stack) as
    // the instance of T. Form_Load is not run; the caller runs it if wanted.
    template <class T> static void adopt(T *w)
    {
        static_assert(std::is_base_of_v<Window, T>, "Forms keeps platform::Window subclasses");
        enrol(typeid(T), w, false);
    }

    // Deletes now the windows that unload scheduled for deletion (tests, exit).
    static void destroyPending();

    // Shows w modeless, restored, raised and activated.
    static void bringToFront(Window *w);

private:
    friend class Window;
    static Window *find(std::type_index key);
    static void enrol(std::type_index key, Window *w, bool owned);
    static void forget(Window *w);
};

} // namespace platform
