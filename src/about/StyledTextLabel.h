#pragma once

#include <QList>
#include <QWidget>
#include <memory>

class QTextDocument;

// How the paragraphs of a `StyledTextLabel` are laid out, in pixels.
struct ParagraphStyle
{
    qreal lineSpacing = 0;      // added between the lines of a paragraph
    qreal paragraphSpacing = 0; // added after each paragraph but the last
    qreal headIndent = 0;       // where every line but a paragraph's first starts
    QList<qreal> tabStops;      // left-aligned, from the left edge
};

// A label whose text is laid out with a paragraph style: each line of the text is a paragraph, wrapped to
// the label's width. The text is painted in the colour of the label's foreground role, read at every paint.
class StyledTextLabel : public QWidget
{
    Q_OBJECT
public:
    StyledTextLabel(const QString& text, const QFont& font, const ParagraphStyle& style,
                    QWidget* parent = nullptr);
    ~StyledTextLabel() override;

    QString text() const;
    // The laid-out text, at the label's current width.
    const QTextDocument& document() const { return *m_document; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<QTextDocument> m_document;
};
