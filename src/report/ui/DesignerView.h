#pragma once

#include <QGraphicsView>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace tarvo::report::ui {

// How the designer's page is scaled into its view.
enum class DesignerZoom { FitPage, FitWidth, Actual };

// The designer's page, scrolled and zoomed: the whole page, the page's width, or its real size
// (100 %: a millimetre on the page is a millimetre on the screen). The fitting modes fit again
// when the view changes its size.
class DesignerView final : public QGraphicsView {
    Q_OBJECT
  public:
    explicit DesignerView(QGraphicsScene *scene, QWidget *parent = nullptr);

    // The sheet in scene millimetres, which the fitting modes fit.
    void setPage(const QRectF &page);
    void setZoom(DesignerZoom zoom);
    DesignerZoom zoom() const { return m_zoom; }
    // Screen pixels per millimetre of the page as now shown.
    double pixelsPerMm() const;
    // The part of the scene the view shows now.
    QRectF visibleRect() const;

    // A new object waits for its place: the next click on the page hands its point (scene
    // millimetres) to `place`, under a cross cursor; Escape gives up. Either way `done` follows.
    void placeNext(std::function<void(QPointF)> place, std::function<void()> done);
    void stopPlacing();
    bool isPlacing() const { return bool(m_place); }

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void apply();

    QRectF m_page;
    DesignerZoom m_zoom = DesignerZoom::FitWidth;
    std::function<void(QPointF)> m_place;
    std::function<void()> m_placed;
};

// A place of `size` on the 1 mm grid inside `area` that overlaps none of `taken` (with a gap of a
// millimetre): inside `preferred` (the part in view) when there is room, else anywhere in `area`
// (the caller scrolls it into view); a size that fits nowhere is halved until it does. None when
// even the smallest size fits nowhere.
std::optional<QRectF> freePlace(QSizeF size, const QRectF &area, const QRectF &preferred,
                                const std::vector<QRectF> &taken);

} // namespace tarvo::report::ui
