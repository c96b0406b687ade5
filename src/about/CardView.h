#pragma once

#include <QWidget>

// A card behind other content: filled with the text background colour and edged with a one-pixel line in
// the separator colour, with rounded corners. Both colours come from the palette at every paint, so the
// card follows light and dark.
class CardView : public QWidget
{
    Q_OBJECT
public:
    explicit CardView(QWidget* parent = nullptr);

    static constexpr qreal cornerRadius = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
};
