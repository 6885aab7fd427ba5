#pragma once
// A report's print preview that paints a page only when it comes into view: the pages are
// found once (the source's work), and a page's picture is never kept. Its toolbar moves
// between pages (first, previous, next, last and a page box "N / M"), zooms, fits the page's
// width, and prints; the caller adds its own actions (Save as PDF) to toolBar().

#include <QDialog>
#include <QPageLayout>
#include <memory>

class QAction;
class QPainter;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace platform {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // What the preview shows: the pages, each painted at the paint area's top left, in the
    // source's own pixels (resolution() a inch) on a page of layout().
    class Source {
    public:
        virtual ~Source() = default;
        virtual int pageCount() const = 0;
        virtual QPageLayout layout() const = 0;
        virtual int resolution() const = 0;
        virtual void drawPage(QPainter &painter, int page) = 0;
    };

    explicit ReportPreview(std::unique_ptr<Source> source, QWidget *parent = nullptr);
    ~ReportPreview() override;

    QToolBar *toolBar() const { return m_bar; }
    QAction *printAction() const { return m_print; }
    int pageCount() const;
    int currentPage() const;   // 1-based: the page at the top of the view
    void goToPage(int page);   // 1-based
    qreal zoom() const { return m_zoom; }   // screen pixels per source pixel
    void setZoom(qreal zoom);
    void fitWidth();
    // Pages painted since the preview was made (a page painted again counts again), and
    // those the last paint of the view painted.
    int pagesPainted() const;
    QList<int> pagesLastPainted() const;
    // The pages' layout and resolution (source pixels to the inch).
    QPageLayout pageLayout() const { return m_source->layout(); }
    int resolution() const { return m_source->resolution(); }
    // Paints page `page` (0-based) as the view does, in the source's pixels.
    void drawPage(QPainter &painter, int page) { m_source->drawPage(painter, page); }
    QWidget *pageView() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class View;
    void syncBox();
    // Where the scroll bar stands with page `page` (1-based) at the top, or as near as it goes.
    int placeOf(int page) const;

    std::unique_ptr<Source> m_source;
    QToolBar *m_bar = nullptr;
    QAction *m_print = nullptr;
    QSpinBox *m_box = nullptr;
    QScrollArea *m_scroll = nullptr;
    View *m_view = nullptr;
    qreal m_zoom = 0.25;
    bool m_fit = true;   // the zoom follows the window's width until the user zooms
    // The page last gone to, while the view stays where going there puts it (a resize may
    // have moved the scroll bar within its new range): page 1 when it opens, so fitting the
    // width before the view has its size keeps the view at its top.
    int m_wanted = 1;
};

} // namespace platform
