#include "ui/dialogs/frmAbout.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/PrintAboutDefinitions.h"
#include "ui/definitions/Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace {

QLabel *makeLabel(const char *text, const QRect &twips, QWidget *parent, const char *name)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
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

frmAbout::frmAbout(QWidget *parent)
    : FormDialog(QString::fromLatin1(AboutDefinition::kCaption), AboutDefinition::kClientWidth,
                 AboutDefinition::kClientHeight, QIcon(), parent)
{
    // The About box has no icon in its title bar; without one of its own it would show the program's.
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    setWindowIcon(QIcon(blank));

    using namespace AboutDefinition;

    // Created in tab order: OK first, so it has the focus when the dialog opens.
    cmdOK = addButton(kCmdOKCaption, "cmdOK", kCmdOK);
    cmdOK->setDefault(true);
    setCancelButton(cmdOK);

    lblDescription = makeLabel(kDescription, kLblDescription, this, "lblDescription");
    lblDescription->setWordWrap(true);
    setLargeFont(lblDescription);

    lblTitle = makeLabel(kTitle, kLblTitle, this, "lblTitle");
    setLargeFont(lblTitle);

    lblVersion = makeLabel(kVersion, kLblVersion, this, "lblVersion");
    setLargeFont(lblVersion);

    lblDisclaimer = makeLabel(kDisclaimer, kLblDisclaimer, this, "lblDisclaimer");
    lblDisclaimer->setWordWrap(true);

    // The banner can take the focus, last in the tab order; Enter and Esc still press OK from there.
    PicQuillmarsh = new QLabel(this);
    PicQuillmarsh->setObjectName(QStringLiteral("PicQuillmarsh"));
    PicQuillmarsh->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    PicQuillmarsh->setLineWidth(2);
    PicQuillmarsh->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PicQuillmarsh->setPixmap(Bitmaps::banner(devicePixelRatioF()));
    PicQuillmarsh->setFocusPolicy(Qt::TabFocus);
    PicQuillmarsh->setAccessibleName(QStringLiteral("Quillmarsh Information Technology"));
    place(PicQuillmarsh, kPicQuillmarsh);
    setTabOrder(cmdOK, PicQuillmarsh);

    for (int i = 0; i < int(Line1.size()); ++i) {
        const LineDefinition &line = kLine1[i];
        Line1[size_t(i)] = new LineShape(QPoint(Twips::toPixels(line.x1), Twips::toPixels(line.y1)),
                                         QPoint(Twips::toPixels(line.x2), Twips::toPixels(line.y2)), line.widthPixels,
                                         QColor(line.red, line.green, line.blue), line.role, this);
        Line1[size_t(i)]->setObjectName(QStringLiteral("Line1_%1").arg(i));
    }

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    Form_Load();
}

void frmAbout::Form_Load()
{
    cmdOK->setFocus();
    fitToText();
    centreOnScreen();
}

void frmAbout::cmdOK_Click()
{
    accept();
}
