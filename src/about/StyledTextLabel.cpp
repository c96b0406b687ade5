/*
 * Builds a QTextDocument once from the text, one block per line sharing one block format, and
 * draws it with the document's layout. resizeEvent keeps the document at the widget's width;
 * heightForWidth and sizeHint lay it out at another width to measure, then put the widget's width
 * back, so painting always sees the current width.
 */
#include "about/StyledTextLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

StyledTextLabel::StyledTextLabel(const QString& text, const QFont& font, const ParagraphStyle& style,
                                 QWidget* parent)
    : QWidget(parent), m_document(std::make_unique<QTextDocument>())
{
    // Without this the document adds its own margin around the text, which would shift the indents
    // and add to the measured height.
    m_document->setDocumentMargin(0);
    m_document->setDefaultFont(font);

    QList<QTextOption::Tab> tabs;
    for (const qreal stop : style.tabStops)
        tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
    QTextBlockFormat format;
    format.setLineHeight(style.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    // A hanging indent: every line starts at the head indent, the first one back at the edge.
    format.setLeftMargin(style.headIndent);
    // With headIndent 13 the first line starts at 13 − 13 = 0 and each wrapped line at 13.
    format.setTextIndent(-style.headIndent);
    format.setTabPositions(tabs);

    const QStringList paragraphs = text.split(u'\n');
    QTextCursor cursor(m_document.get());
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        QTextBlockFormat paragraph = format;
        // Only paragraphs before the last get the bottom margin, so no space is added below the
        // text and the measured height ends at the last line.
        if (i + 1 < paragraphs.size())
            paragraph.setBottomMargin(style.paragraphSpacing);
        // A new document already holds one empty block; the first paragraph takes over its format
        // instead of inserting a block, which would leave an empty first line.
        if (i == 0)
            cursor.setBlockFormat(paragraph);
        else
            cursor.insertBlock(paragraph);
        cursor.insertText(paragraphs[i]);
    }
}

StyledTextLabel::~StyledTextLabel() = default;

QString StyledTextLabel::text() const
{
    return m_document->toPlainText();
}

int StyledTextLabel::heightForWidth(int width) const
{
    // Painting uses the same document, so after measuring at the asked width the widget's own
    // width is restored; the ceiling keeps a fractional last pixel from being cut off.
    m_document->setTextWidth(width);
    const int height = static_cast<int>(std::ceil(m_document->size().height()));
    m_document->setTextWidth(this->width());
    return height;
}

QSize StyledTextLabel::sizeHint() const
{
    // A text width of -1 turns wrapping off, so idealWidth is the widest paragraph on one line;
    // the height is then measured at that width.
    m_document->setTextWidth(-1);
    const int width = static_cast<int>(std::ceil(m_document->idealWidth()));
    m_document->setTextWidth(this->width());
    return {width, heightForWidth(width)};
}

void StyledTextLabel::resizeEvent(QResizeEvent*)
{
    m_document->setTextWidth(width());
}

void StyledTextLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The layout paints text in the palette's Text colour, so that entry is replaced with the
    // colour of the label's foreground role.
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    m_document->documentLayout()->draw(&painter, context);
}
