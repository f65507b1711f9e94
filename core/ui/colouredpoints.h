#pragma once
// Up to millions of points on a chart, each in a colour of its own: one plottable holding a colour
// index per point. The points are stamped straight into an image of the plot area (kept while nothing
// it shows changes), and a grid over the points finds the one under a click without visiting them all.

#include "core/ui/chartlib.h"

#include <cstdint>
#include <functional>
#include <vector>

class ColouredPoints : public QCPAbstractPlottable, public QCPPlottableInterface1D {
    Q_OBJECT
public:
    // The point shapes, in the order of the symbol list.
    enum Shape {
        Square,
        Circle,
        Triangle,
        DownTriangle,
        Cross,
        DiagonalCross,
        Star,
        Diamond,
        SmallDot,
        Nothing,
        LeftTriangle,
        RightTriangle,
        Hexagon
    };

    ColouredPoints(QCPAxis *keyAxis, QCPAxis *valueAxis);

    // The points and the colours they index; an index beyond the palette is drawn black.
    void SetPoints(std::vector<double> x, std::vector<double> y, std::vector<uint16_t> colour,
                   std::vector<QColor> palette);
    void Clear();
    void SetShape(int shape);
    // Width and height in pixels, 1 or more.
    void SetPointSize(int width, int height);
    // 0 (opaque) to 100 percent.
    void SetTransparency(int percent);
    // The text shown beside a point when labels are on; only points in view are labelled.
    void SetLabelText(std::function<QString(int)> text);
    void SetLabelsVisible(bool visible);

    int Shape() const { return shape_; }
    int PointWidth() const { return width_; }
    int PointHeight() const { return height_; }
    int Transparency() const { return transparency_; }
    bool LabelsVisible() const { return labels_; }
    QColor PointColour(int index) const;

    // The index of the point drawn at the pixel (the one on top where several are), within the
    // point's half size and 2 pixels more; -1 when there is none.
    int PointAt(const QPointF &pixel) const;

    // QCPAbstractPlottable
    double selectTest(const QPointF &pos, bool onlySelectable, QVariant *details = nullptr) const override;
    QCPPlottableInterface1D *interface1D() override { return this; }
    QCPRange getKeyRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override;

    // QCPPlottableInterface1D
    int dataCount() const override { return static_cast<int>(x_.size()); }
    double dataMainKey(int index) const override { return x_[static_cast<size_t>(index)]; }
    double dataSortKey(int index) const override { return dataMainKey(index); }
    double dataMainValue(int index) const override { return y_[static_cast<size_t>(index)]; }
    QCPRange dataValueRange(int index) const override
    {
        return QCPRange(dataMainValue(index), dataMainValue(index));
    }
    QPointF dataPixelPosition(int index) const override;
    bool sortKeyIsMainKey() const override { return false; }
    QCPDataSelection selectTestRect(const QRectF &rect, bool onlySelectable) const override;
    int findBegin(double, bool = true) const override { return 0; }
    int findEnd(double, bool = true) const override { return dataCount(); }

protected:
    void draw(QCPPainter *painter) override;
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;

private:
    void Changed();
    void BuildIndex() const;
    std::vector<QPoint> Stamp() const;

    std::vector<double> x_, y_;
    std::vector<uint16_t> colour_;
    std::vector<QColor> palette_;
    int shape_ = Square;
    int width_ = 4, height_ = 4;
    int transparency_ = 0;
    bool labels_ = false;
    std::function<QString(int)> labelText_;

    // The drawn image and what it was drawn for.
    QImage image_;
    QString drawnFor_;
    uint64_t version_ = 1;

    // The grid over the points: cells of the data extent, each listing its points in index order.
    mutable uint64_t indexVersion_ = 0;
    mutable int cellsX_ = 0, cellsY_ = 0;
    mutable double x0_ = 0, y0_ = 0, cellW_ = 1, cellH_ = 1;
    mutable std::vector<uint32_t> cellStart_, cellPoints_;
};
