#include "ui/dialogs/AboutDialog.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/PrintAboutDefinitions.h"
#include "ui/definitions/Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace {

QLabel *makeLabel(const QString &text, const QRect &twips, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    FormDialog::place(label, twips);
    return label;
}

// The title, version and description are a step larger than the interface font, whatever size the user
// chose for it.
void setLargeFont(QLabel *label)
{
    QFont font = label->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * AboutDefinition::kLargeFontScale);
    else
        font.setPixelSize(qRound(font.pixelSize() * AboutDefinition::kLargeFontScale));
    label->setFont(font);
}

} // namespace

LineShape::LineShape(QPoint from, QPoint to, int widthPixels, const QColor &colour, QPalette::ColorRole role,
                     QWidget *parent)
    : QWidget(parent), m_from(from), m_to(to), m_width(std::max(1, widthPixels)), m_colour(colour), m_role(role)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The widget covers the line's pixels: a horizontal line of width w occupies w rows from its y.
    const QRect area = QRect(from, to).normalized().adjusted(0, 0, 0, m_width - 1);
    setGeometry(area);
}

void LineShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(m_role));
}

AboutDialog::AboutDialog(QWidget *parent)
    : FormDialog(tr(AboutDefinition::kCaption), AboutDefinition::kClientWidth, AboutDefinition::kClientHeight, QIcon(),
                 parent)
{
    // The About box has no icon in its title bar; without one of its own it would show the program's.
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    setWindowIcon(QIcon(blank));

    using namespace AboutDefinition;

    // Created in tab order: OK first, so it has the focus when the dialog opens.
    m_okButton = addButton(tr(kOkButtonCaption), "okButton", kOkButton);
    m_okButton->setDefault(true);
    setCancelButton(m_okButton);

    m_descriptionLabel = makeLabel(tr(kDescription), kDescriptionLabel, this, "descriptionLabel");
    m_descriptionLabel->setWordWrap(true);
    setLargeFont(m_descriptionLabel);

    m_titleLabel = makeLabel(tr(kTitle), kTitleLabel, this, "titleLabel");
    setLargeFont(m_titleLabel);

    m_versionLabel = makeLabel(tr(kVersion), kVersionLabel, this, "versionLabel");
    setLargeFont(m_versionLabel);

    m_disclaimerLabel = makeLabel(tr(kDisclaimer), kDisclaimerLabel, this, "disclaimerLabel");
    m_disclaimerLabel->setWordWrap(true);

    // The banner can take the focus, last in the tab order; Enter and Esc still press OK from there.
    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("banner"));
    m_banner->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    m_banner->setLineWidth(2);
    m_banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_banner->setPixmap(Bitmaps::banner(devicePixelRatioF()));
    m_banner->setFocusPolicy(Qt::TabFocus);
    m_banner->setAccessibleName(tr("Quillmarsh Information Technology"));
    place(m_banner, kBanner);
    setTabOrder(m_okButton, m_banner);

    for (int i = 0; i < int(m_separatorLines.size()); ++i) {
        const LineDefinition &line = kSeparatorLines[i];
        m_separatorLines[size_t(i)] =
            new LineShape(QPoint(Twips::toPixels(line.x1), Twips::toPixels(line.y1)),
                          QPoint(Twips::toPixels(line.x2), Twips::toPixels(line.y2)), line.widthPixels,
                          QColor(line.red, line.green, line.blue), line.role, this);
        m_separatorLines[size_t(i)]->setObjectName(QStringLiteral("separatorLine%1").arg(i));
    }

    connect(m_okButton, &QPushButton::clicked, this, &AboutDialog::okClicked);

    setInitialState();
}

void AboutDialog::setInitialState()
{
    m_okButton->setFocus();
    fitToText();
    centreOnScreen();
}

void AboutDialog::okClicked()
{
    accept();
}
