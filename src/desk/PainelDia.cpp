/*
 * Keeps a day cell's look in step with its date, count and selection, and turns a left click into
 * a signal. The setters store a value and refresh the labels, while aplicaCores picks the colours
 * from the selection and the count. The mouse handlers touch just the frame shadow and the signal.
 * A click does not select the cell: clicado tells the receiver, which has to call setSelecionado.
 */
#include "PainelDia.h"

#include "framework/Guard.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orvex::desk {

namespace {
// The Window colour is painted only where autoFillBackground is on, so the constructor sets it for
// the frame and its labels.
void pinta(QWidget *w, const QColor &fundo, const QColor &texto)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, fundo);
    p.setColor(QPalette::WindowText, texto);
    w->setPalette(p);
}
} // namespace

PainelDia::PainelDia(int diaSemana, const QString &nomeDia, QWidget *parent)
    : QFrame(parent)
    , m_diaSemana(diaSemana)
{
    setObjectName(QStringLiteral("pnlDia%1").arg(diaSemana));
    setAutoFillBackground(true);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Plain);
    setFixedSize(118, 64);
    setCursor(Qt::PointingHandCursor);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    lblDia = new QLabel(nomeDia, this);
    lblDia->setObjectName(QStringLiteral("lblDia%1").arg(diaSemana));
    lblData = new QLabel(this);
    lblData->setObjectName(QStringLiteral("lblData%1").arg(diaSemana));
    lblContagem = new QLabel(QStringLiteral("0"), this);
    lblContagem->setObjectName(QStringLiteral("lblContagem%1").arg(diaSemana));
    QFont grande = lblContagem->font();
    grande.setPointSize(grande.pointSize() + 5);
    grande.setBold(true);
    lblContagem->setFont(grande);
    for (QLabel *l : {lblDia, lblData, lblContagem}) {
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        layout->addWidget(l);
    }
    // Comes last because it paints the three labels, which must exist by now.
    aplicaCores();
}

void PainelDia::setData(const QDate &data)
{
    m_data = data;
    lblData->setText(data.toString(QStringLiteral("dd/MM/yyyy")));
}

void PainelDia::setContagem(int contagem)
{
    m_contagem = contagem;
    lblContagem->setText(QString::number(contagem));
    // The grey of the count depends on whether it is below 1, so a new count needs the colours
    // redone.
    aplicaCores();
}

void PainelDia::setSelecionado(bool selecionado)
{
    m_selecionado = selecionado;
    setFrameShadow(QFrame::Plain);
    aplicaCores();
}

void PainelDia::restauraBorda()
{
    setFrameShadow(QFrame::Plain);
}

void PainelDia::aplicaCores()
{
    if (m_selecionado) {
        const QColor amarelo(255, 255, 225);
        pinta(this, QColor(Qt::blue), QColor(Qt::blue));
        for (QLabel *l : {lblDia, lblData, lblContagem})
            pinta(l, amarelo, QColor(Qt::blue));
        return;
    }
    pinta(this, QColor(Qt::black), QColor(Qt::white));
    pinta(lblDia, QColor(Qt::black), QColor(Qt::white));
    pinta(lblData, QColor(Qt::black), QColor(Qt::white));
    pinta(lblContagem, QColor(Qt::black), m_contagem < 1 ? QColor(192, 192, 192) : QColor(128, 128, 128));
}

void PainelDia::enterEvent(QEnterEvent *event)
{
    guarded([&] {
        // The selected day stays flat under the mouse, though a press still lowers it.
        if (!m_selecionado)
            setFrameShadow(QFrame::Raised);
    });
    QFrame::enterEvent(event);
}

void PainelDia::leaveEvent(QEvent *event)
{
    guarded([&] { setFrameShadow(QFrame::Plain); });
    QFrame::leaveEvent(event);
}

void PainelDia::mousePressEvent(QMouseEvent *event)
{
    guarded([&] {
        if (event->button() == Qt::LeftButton)
            setFrameShadow(QFrame::Sunken);
    });
    // Accepted for other buttons too, so a press does not travel on to the parent widget.
    event->accept();
}

void PainelDia::mouseReleaseEvent(QMouseEvent *event)
{
    guarded([&] {
        if (event->button() != Qt::LeftButton)
            return;
        // Flattened before the signal, so that a frame change made by the receiver stands.
        setFrameShadow(QFrame::Plain);
        // Qt sends the release here even when the mouse has left the cell while pressed; letting
        // go outside cancels the click.
        if (isEnabled() && rect().contains(event->position().toPoint()))
            Q_EMIT clicado(this);
    });
    event->accept();
}

} // namespace orvex::desk
