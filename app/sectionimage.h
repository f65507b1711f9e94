#pragma once
// One displayed section: shows the picture the data model drew for its line and hands every mouse
// event to the main window's section handlers. It draws nothing itself.

#include <QImage>
#include <QWidget>

class TMainForm;

class SectionImage : public QWidget {
    Q_OBJECT
public:
    SectionImage(TMainForm *form, int line, QWidget *parent);

    // The line index in the line list (the handlers find the line through it).
    int Tag() const { return tag_; }
    // Shows a picture; the image is shared with the data set until either side draws again.
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TMainForm *form_;
    int tag_;
    QImage picture_;
};
