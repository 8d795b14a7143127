/*
 * Offers to dial the phone number of a grid's current row, through a shortcut or a context menu on
 * the phone columns. Both ways trigger the same action, which asks the owner's function for the
 * row's address and hands it to abreUrl(). That uses the replaceable opener if one is set, else
 * the desktop's.
 */
#include "LigacaoTelefone.h"

#include "core/Dialogs.h"
#include "framework/DBBandedGrid.h"
#include "framework/Guard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QTableView>

namespace orvex::customer {

const QString MensagemSemDiscador =
    QStringLiteral("Não há programa de ligações configurado neste computador para discar %1.");

namespace {
AbridorUrl &abridor()
{
    static AbridorUrl a;
    return a;
}
} // namespace

void setAbridorUrl(AbridorUrl a)
{
    abridor() = std::move(a);
}

bool abreUrl(const QUrl &url)
{
    if (abridor())
        return abridor()(url);
    return QDesktopServices::openUrl(url);
}

OfertaLigacao::OfertaLigacao(DBBandedGrid *grid, const QStringList &colunasTelefone, Endereco endereco)
    : QObject(grid)
    , m_grid(grid)
    , m_colunas(colunasTelefone)
    , m_endereco(std::move(endereco))
{
    setObjectName(QStringLiteral("OfertaLigacao"));
    m_ligar = new QAction(QStringLiteral("Ligar"), grid);
    m_ligar->setObjectName(QStringLiteral("MI_Ligar"));
    m_ligar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // The shortcut works while the focus is in the grid or one of its children, so it does not act
    // from elsewhere in the window.
    m_ligar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(m_ligar);
    connect(m_ligar, &QAction::triggered, this, [this] { guarded([this] { ligaAtual(); }); });
    // The filter sits on the viewport, so the event position is already in the coordinates
    // indexAt() expects.
    grid->view()->viewport()->installEventFilter(this);
}

QString OfertaLigacao::enderecoAtual() const
{
    if (!m_grid || !m_endereco)
        return {};
    const int linha = m_grid->currentRow();
    return linha >= 0 ? m_endereco(linha) : QString();
}

bool OfertaLigacao::ligaAtual()
{
    // An empty address means there is nothing to dial and ends quietly. The warning drops the
    // first four characters, so tel:123 is shown as 123.
    const QString endereco = enderecoAtual();
    if (endereco.isEmpty())
        return false;
    if (abreUrl(QUrl(endereco)))
        return true;
    // No program of the desktop takes tel: addresses: say so rather than
    // leave the agent waiting for a call that never starts.
    Dialogs::warning(MensagemSemDiscador.arg(endereco.mid(4)));
    return false;
}

bool OfertaLigacao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu || !m_grid || watched != m_grid->view()->viewport())
        return QObject::eventFilter(watched, event);
    auto *menu = static_cast<QContextMenuEvent *>(event);
    const QModelIndex indice = m_grid->view()->indexAt(menu->pos());
    if (!indice.isValid())
        return false;
    // With no columns listed, the menu is offered on any cell.
    bool colunaTelefone = m_colunas.isEmpty();
    for (const QString &c : std::as_const(m_colunas))
        colunaTelefone = colunaTelefone || m_grid->columnOf(c) == indice.column();
    if (!colunaTelefone)
        return false;
    // enderecoAtual() reads the current row, so the clicked cell must become current before the
    // address is asked for.
    m_grid->view()->setCurrentIndex(indice);
    const QString endereco = enderecoAtual();
    if (endereco.isEmpty())
        return false;
    QMenu popup(m_grid);
    // The action belongs to the grid, so it outlives this temporary menu.
    popup.addAction(m_ligar);
    popup.exec(menu->globalPos());
    return true;
}

} // namespace orvex::customer
