#pragma once

#include <QAbstractButton>

// A borderless button that looks like a hyperlink: its text in the palette's link colour and the system
// font, underlined while the pointer is over it, with a pointing hand over its whole area. A click sends
// its action once.
class LinkButton : public QAbstractButton
{
    Q_OBJECT
public:
    template <typename Target>
    LinkButton(const QString& text, Target* target, void (Target::*action)(), QWidget* parent = nullptr)
        : LinkButton(text, parent)
    {
        connect(this, &QAbstractButton::clicked, target, action);
    }

    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    LinkButton(const QString& text, QWidget* parent);
    void restyle();

    bool m_hovering = false;
};
