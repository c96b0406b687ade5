#include "about/AboutWindow.h"

#include "about/CardView.h"
#include "about/LinkButton.h"
#include "about/StyledTextLabel.h"
#include "app/CreditEndpoint.h"
#include "config/AppInfo.h"
#include "config/Config.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/WindowDrag.h"
#include "platform/Workspace.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int windowWidth = 388;
constexpr int contentWidth = 340;
constexpr QMargins contentMargins(24, 30, 24, 22); // left, top, right, bottom
constexpr int iconSide = 112;
constexpr QMargins helpMargins(14, 13, 14, 13);
// A bullet at the edge, then a tab to 13, where every further line of the sentence starts too.
const ParagraphStyle helpStyle{.lineSpacing = 2, .paragraphSpacing = 6, .headIndent = 13, .tabStops = {13}};

// Fonts are sized in pixels, as the layout's distances are.
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// A plain, centred label whose text wraps onto as many lines as it needs inside the content's width.
QLabel* makeLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setFixedWidth(contentWidth);
    return label;
}

QPixmap iconImage(const QIcon& icon, int side, qreal pixelRatio)
{
    // Scaled up or down from the largest image the icon has, keeping its proportions.
    const QList<QSize> sizes = icon.availableSizes();
    const auto largest = std::max_element(sizes.begin(), sizes.end(), [](const QSize& a, const QSize& b) {
        return a.width() * a.height() < b.width() * b.height();
    });
    if (largest == sizes.end())
        return {};
    QPixmap image = icon.pixmap(*largest).scaled(QSize(side, side) * pixelRatio, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

QString helpText()
{
    const QStringList sentences = {
        QStringLiteral("Il credito viene letto da ") + creditEndpoint().host() +
            QStringLiteral(" con le credenziali di Impostazioni…"),
        QStringLiteral("Aggiorna ora (Ctrl+R) forza una lettura immediata, senza aspettare il refresh."),
        QStringLiteral("La configurazione è in ") + platform::withHomeAsTilde(Config::folder()) +
            QStringLiteral("/."),
        QStringLiteral("Controlla aggiornamenti… scarica la nuova versione in Download."),
    };
    QStringList lines;
    for (const QString& sentence : sentences)
        lines.append(QStringLiteral("•\t") + sentence);
    return lines.join(u'\n');
}

} // namespace

AboutWindowController& AboutWindowController::shared()
{
    // Never destroyed: the window must not outlive the application object, and it is needed until the end.
    static AboutWindowController* const instance = new AboutWindowController;
    return *instance;
}

AboutWindowController::AboutWindowController()
    : m_window(std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                      Qt::WindowCloseButtonHint))
{
    // The window manager draws the frame, with the close button only; its title is the application's name,
    // which is what X11 shows for a window without one anyway.
    m_window->setWindowTitle(AppInfo::name());
    platform::moveByDraggingBackground(m_window.get());
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, m_window.get()), &QShortcut::activated, m_window.get(), &QWidget::close);

    buildContentView();
    m_window->setFixedSize(windowWidth, m_window->heightForWidth(windowWidth));
}

AboutWindowController::~AboutWindowController() = default;

QUrl AboutWindowController::homepage()
{
    return QUrl(QStringLiteral(SALDORA_HOMEPAGE_URL));
}

void AboutWindowController::buildContentView()
{
    QWidget* root = m_window.get();

    auto* icon = new QLabel(root);
    icon->setObjectName(QStringLiteral("iconView"));
    icon->setFixedSize(iconSide, iconSide);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(iconImage(platform::applicationIcon(), iconSide, qApp->devicePixelRatio()));

    QLabel* name = makeLabel(AppInfo::name(), systemFont(26, QFont::DemiBold), root);
    name->setObjectName(QStringLiteral("nameLabel"));

    QLabel* version = makeLabel(QStringLiteral("Versione ") + AppInfo::version() + QStringLiteral(" (") +
                                    QString::number(AppInfo::build()) + u')',
                                systemFont(11), root);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setForegroundRole(QPalette::PlaceholderText);

    QLabel* description = makeLabel(QStringLiteral("Il credito residuo del tuo account Saldora,\n"
                                                   "sempre in vista nella barra dei menu."),
                                    systemFont(12), root);
    description->setObjectName(QStringLiteral("descriptionLabel"));

    auto* card = new CardView(root);
    card->setObjectName(QStringLiteral("helpCard"));
    card->setFixedWidth(contentWidth);
    auto* help = new StyledTextLabel(helpText(), systemFont(11), helpStyle, card);
    help->setObjectName(QStringLiteral("helpLabel"));
    help->setForegroundRole(QPalette::PlaceholderText);
    auto* cardContent = new QVBoxLayout(card);
    cardContent->setContentsMargins(helpMargins);
    cardContent->addWidget(help);

    const QUrl url = homepage();
    auto* link = new LinkButton(url.host(), this, &AboutWindowController::openHomepage, root);
    link->setObjectName(QStringLiteral("homepageLink"));
    link->setToolTip(url.toString());

    QLabel* copyright = makeLabel(AppInfo::copyright(), systemFont(10), root);
    copyright->setObjectName(QStringLiteral("copyrightLabel"));
    // A disabled label is painted in the palette's disabled text colour, the faintest of the three.
    copyright->setEnabled(false);

    auto* stack = new QVBoxLayout(root);
    stack->setContentsMargins(contentMargins);
    stack->setSpacing(0);
    const struct
    {
        QWidget* element;
        int spaceAfter;
    } elements[] = {{icon, 14}, {name, 1},  {version, 16}, {description, 18},
                    {card, 18}, {link, 12}, {copyright, 0}};
    for (const auto& [element, spaceAfter] : elements) {
        stack->addWidget(element, 0, Qt::AlignHCenter);
        if (spaceAfter > 0)
            stack->addSpacing(spaceAfter);
    }
}

void AboutWindowController::show()
{
    // The frame is centred on the screen; until the window has first been shown the frame's size is not
    // known, and the window's own size stands in for it.
    const QScreen* screen = m_window->screen();
    if (!m_window->isVisible() && screen)
        m_window->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, m_window->frameGeometry().size(),
                                           screen->availableGeometry())
                           .topLeft());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AboutWindowController::openHomepage()
{
    platform::openURL(homepage());
}
