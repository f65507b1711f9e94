#pragma once
// How a section's picture and its copy without overlays (drill holes, surfaces, labels) hand their
// pixels to each other. The two share their pixels while nothing is drawn over the picture; once
// overlays are drawn they are two pictures, and each drawing after that reuses both instead of
// letting the first overlay copy the picture into new memory.

class QImage;

// Before the section is drawn afresh over every pixel of image: what it showed is not needed, so a
// picture that shares its pixels with the window or with second gets pixels of its own without
// copying them. Returns the pixels of second when they held an older copy that nothing else shares
// (a null picture otherwise), and leaves second null.
QImage ReadyForDrawing(QImage &image, QImage &second);
// After the drawing: second becomes the copy without overlays. It is written into spare, when spare
// fits, since overlays will be drawn again; otherwise second shares image's pixels.
void KeepCleanCopy(const QImage &image, QImage &second, QImage &spare);
// The section is shown again as second holds it. When overlays were drawn on image, which holds its
// pixels alone, second is copied into them; otherwise image shares second's pixels.
void RestoreCleanCopy(QImage &image, const QImage &second);
