/*
 * Runs the customer profile window, from loading one customer to filtering and cancelling that
 * customer's recent purchases. The window owns a data module with the datasets and a rules object
 * built on it; the rules load, filter and cancel, while the window binds their results to labels
 * and grids. Each load fills the datasets first, then binds the credit panel, picks the visible
 * columns and writes the title, and only then opens the window modally. Handlers that change the
 * visible purchases refresh the cancel button, which depends on the rows left in the grid.
 */
#include "TF_TelemarketingPerfilCliente.h"

#include "customer/GraficosCliente.h"
#include "data/Field.h"
#include "db/SharedRoutines.h"
#include "framework/ActionButton.h"
#include "framework/BusyCursor.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLabel.h"
#include "framework/Guard.h"
#include "framework/Modal.h"
#include "framework/TmvDataControl.h"
#include "order/TF_TelemarketingPedidoCancelamento.h"
#include "sales/client/PerfilCliente.h"
#include "sales/module/TDMTelemarketing.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>

namespace orvex::profile {

namespace {

// Shows only `campos` of the grid's dataset (the other columns are keys and
// working values).
void mostraSomente(DBBandedGrid *grade, const QStringList &campos)
{
    const data::DataSet *ds = grade->dataSet();
    // A closed dataset leaves the columns as they were, so this has to run after the load.
    if (!ds || !ds->isActive())
        return;
    for (const data::Field *f : ds->fields()) {
        bool listado = false;
        for (const QString &c : campos)
            listado = listado || c.compare(f->name(), Qt::CaseInsensitive) == 0;
        // Visibility is set both ways, so a listed column that was hidden earlier comes back. A
        // listed name with no matching field is simply ignored.
        grade->setColumnVisible(f->name(), listado);
    }
}

} // namespace

TF_TelemarketingPerfilCliente::TF_TelemarketingPerfilCliente(QWidget *parent)
    : TCF_Single_Form7(parent)
{
    setObjectName(QStringLiteral("F_TelemarketingPerfilCliente"));
    setWindowTitle(QStringLiteral("Perfil do Cliente"));
    resize(1024, 700);

    // FormCreate: the window's own data module (the shared reference on it)
    // and the profile's rules as the module's owner.
    m_dm = std::make_unique<sales::TDMTelemarketing>(nullptr);
    sales::setDMTelemarketing(m_dm.get());
    m_perfil = std::make_unique<sales::PerfilCliente>(*m_dm);
    // The module keeps a plain pointer to the rules, which the destructor has to clear before the
    // rules are freed.
    m_dm->setOwner(m_perfil.get());
    // The dialog has this window as parent but belongs to the unique_ptr, so it is destroyed as
    // soon as the modal call returns; Qt then removes it from the parent's children, and it is not
    // deleted twice.
    m_perfil->abreCancelamento = [this](double pedido) {
        auto tela = std::make_unique<order::TF_TelemarketingPedidoCancelamento>(this);
        tela->pedido = pedido;
        showModal(tela.get());
    };
    m_dm->CDS_UltimasCompras.setParam(QStringLiteral("QTD"), 10);
    m_dm->CDS_UltimasCompras.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), 0.0);

    criaComponentes();
    ligaEventos();
}

TF_TelemarketingPerfilCliente::~TF_TelemarketingPerfilCliente()
{
    // FormDestroy: the module goes with the window; errors while freeing are swallowed.
    try {
        // The shared reference is cleared only while it still points to this window's module; if
        // another module has been set since, that one stays in place.
        if (sales::DMTelemarketing() == m_dm.get())
            sales::setDMTelemarketing(nullptr);
        // The owner link is cut while both objects exist. The module goes first, so the destructor
        // of PerfilCliente must not use the module it was built on.
        m_dm->setOwner(nullptr);
        m_dm.reset();
        m_perfil.reset();
    } catch (...) {
    }
}

data::DataSet *TF_TelemarketingPerfilCliente::getDST_UltimasCompras() const
{
    // The same dataset as getCDS_UltimasCompras returns. The pointer is good only while this
    // window lives, and callers can change the dataset through it despite the const method.
    return &m_dm->CDS_UltimasCompras;
}

data::DataSet *TF_TelemarketingPerfilCliente::getCDS_UltimasCompras() const
{
    return &m_dm->CDS_UltimasCompras;
}

int TF_TelemarketingPerfilCliente::carregaTelemarketingPerfilCliente(double codigoCliente, int quantidade,
                                                                     double codigoEmpresa, const QString &cnpj,
                                                                     const QString &cnpjMatriz)
{
    {
        // The inner block ends the busy cursor before the modal call; otherwise it would stay on
        // for as long as the window is open.
        const BusyCursor ocupado;
        // Only the width follows the screen; the height is kept.
        if (QScreen *s = screen())
            resize(s->availableGeometry().width(), height());
        // The check boxes are copied into the rules before carrega, so the load starts from what
        // the window shows.
        m_perfil->liquidados = ckbLiquidados->isChecked();
        m_perfil->abertos = ckbEmAberto->isChecked();
        m_perfil->carrega(codigoCliente, quantidade, codigoEmpresa, cnpj, cnpjMatriz);
        aplicaPainelLimite();
        // The display formats are given when the datasets open, after the
        // labels first read their fields: read them again.
        for (DBLabel *l : findChildren<DBLabel *>())
            l->setDataSource(l->dataSet(), l->fieldName());
        mostraSomente(GridTitulos, {QStringLiteral("TIPO"), QStringLiteral("CODIGO_EMPRESA"),
                                    QStringLiteral("NUMERO_TITULO"), QStringLiteral("PARCELA"),
                                    QStringLiteral("NOTA_SAIDA"), QStringLiteral("DATA_EMISSAO"),
                                    QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("VALOR"),
                                    QStringLiteral("DATA_BAIXA"), QStringLiteral("VALOR_RECEBIDO"),
                                    QStringLiteral("VALOR_ATUALIZADO"), QStringLiteral("VALOR_ABERTO"),
                                    QStringLiteral("DESCRICAO_BAIXA"), QStringLiteral("DATA_DEVOLUCAO"),
                                    QStringLiteral("MOTIVO_DEVOLUCAO")});
        mostraSomente(GridBloqueio, {QStringLiteral("DATA"), QStringLiteral("TIPO"), QStringLiteral("MOTIVO"),
                                     QStringLiteral("USUARIO"), QStringLiteral("SITUACAO_ANTERIOR")});
        mostraSomente(GridOcorrencias, {QStringLiteral("DATA"), QStringLiteral("DESCRICAO_OCORRENCIA"),
                                        QStringLiteral("OBSERVACAO"), QStringLiteral("NOME_CONTATO"),
                                        QStringLiteral("TELEFONE"), QStringLiteral("AGENTE")});
        // The visible purchase columns are gathered from the grid's own bands, so a column added
        // to a band needs no second list here.
        QStringList compras;
        for (int b = 0; b < grdUltimasCompras->bandCount(); ++b)
            compras << grdUltimasCompras->bandColumns(b);
        mostraSomente(grdUltimasCompras, compras);
        const data::DataSet &cliente = m_dm->CDS_Cliente;
        // With no customer row the name stays empty and the title shows just the code and the
        // dash.
        const QString nome = cliente.isActive() && !cliente.isEmpty()
            ? cliente.field(QStringLiteral("NOME")).asString()
            : QString();
        lblTitulo->setText(QStringLiteral("%1 - %2").arg(db::numberText(codigoCliente), nome));
    }
    // Qt hides a window when its flags change, so this must come before the window is shown.
    setWindowFlags((windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint))
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    raise();
    return showModal(this);
}

void TF_TelemarketingPerfilCliente::aplicaPainelLimite()
{
    const sales::PainelLimiteCredito painel = m_perfil->painelLimite();
    pnlLimiteCredito->setTitle(painel.legenda);
    // Labels and CamposLimite are paired by position: reordering one means reordering the other,
    // and CamposLimite may not hold more than these six entries.
    DBLabel *const rotulos[] = {lblLimiteCredito, lblLimitePedido,  lblLimiteDebito,
                                lblPedidosPendentes, lblSaldo, lblUltimoBloqueio};
    for (int i = 0; i < sales::PerfilCliente::CamposLimite.size(); ++i)
        rotulos[i]->setDataSource(painel.dados, sales::PerfilCliente::CamposLimite[i]);
    QPalette p = lblSaldo->palette();
    p.setColor(QPalette::WindowText, QColor(painel.corSaldo.r, painel.corSaldo.g, painel.corSaldo.b));
    lblSaldo->setPalette(p);
}

void TF_TelemarketingPerfilCliente::FormShow()
{
    // At most the tool bar less 80 pixels (a fixed width would widen the
    // window on every show when the bar's own buttons need more than that).
    lblTitulo->setMaximumWidth(qMax(0, ToolBar1->width() - 80));
    // The purchases are reopened before the caption and the cancel button are worked out from
    // them.
    m_perfil->reabreUltimasCompras();
    vPassouItemUltimaCompra = false;
    gbUltimasCompras->setTitle(m_perfil->legendaUltimasCompras());
    edtFiltroDescricao->clear();
    edtFiltroDescricao->setFocus();
    grdUltimasCompras->setBandVisible(BandaCortes, m_perfil->mostraCortes(db::EmpresaAtual()));
    PageControl1->setCurrentWidget(TabCreditos);
    atualizaCancelar();
}

void TF_TelemarketingPerfilCliente::changeEvent(QEvent *event)
{
    TCF_Single_Form7::changeEvent(event);
    // Qt sends this event on losing activation too, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded([this] { FormActivate(); });
}

void TF_TelemarketingPerfilCliente::FormActivate()
{
    // This runs on every activation, so coming back from the cancellation dialog also returns to
    // the purchases tab and the first chart page.
    PageControl2->setCurrentWidget(TabUltimasCompras);
    Graficos->PageControlGraficos->setCurrentIndex(0);
}

bool TF_TelemarketingPerfilCliente::FormKeyPress(QKeyEvent *event)
{
    // Escape is consumed here and goes back to the filter text, so the base class never sees it.
    if (event->key() == Qt::Key_Escape) {
        edtFiltroDescricao->setFocus();
        edtFiltroDescricao->selectAll();
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && edtFiltroDescricao->hasFocus()) {
        grdUltimasCompras->view()->setFocus();
        return true;
    }
    return TCF_Single_Form7::FormKeyPress(event);
}

void TF_TelemarketingPerfilCliente::filtraDescricao()
{
    // The old filter goes first, so a text that yields no pattern leaves the description column
    // unfiltered.
    grdUltimasCompras->clearColumnFilter(QStringLiteral("DESCRICAO"));
    if (const auto padrao = sales::PerfilCliente::filtroDescricao(edtFiltroDescricao->text()))
        grdUltimasCompras->setColumnFilter(QStringLiteral("DESCRICAO"), DBBandedGrid::FilterOperator::Like, *padrao);
    atualizaCancelar();
}

void TF_TelemarketingPerfilCliente::b_ultimasComprasClick()
{
    edtFiltroDescricao->clear();
    m_perfil->listarTodasAsCompras();
    gbUltimasCompras->setTitle(sales::PerfilCliente::LegendaUltimasCompras);
}

void TF_TelemarketingPerfilCliente::btnCancelarPedidosClick()
{
    // The order of the row the agent sees (the description filter may have
    // hidden the cursor's row).
    if (grdUltimasCompras->rowCount() == 0)
        return;
    data::DataSet &compras = m_dm->CDS_UltimasCompras;
    // Without a current row, the first visible row is used, translated to its dataset position: if
    // the filter leaves only dataset rows 4 and 9, linha becomes 4.
    const int linha = grdUltimasCompras->currentRow() >= 0 ? grdUltimasCompras->currentRow()
                                                           : grdUltimasCompras->dataSetRow(0);
    if (compras.recNo() != linha)
        compras.moveTo(linha);
    // cancelaPedido takes no order number, so the dataset has to stand on the chosen row by now.
    m_perfil->cancelaPedido();
}

void TF_TelemarketingPerfilCliente::atualizaCancelar()
{
    // A filter that hides every row disables the button, whatever the rules answer.
    btnCancelarPedidos->setEnabled(grdUltimasCompras->rowCount() > 0 && m_perfil->podeCancelar());
}

void TF_TelemarketingPerfilCliente::ckbLiquidadosClick()
{
    m_perfil->filtraLiquidados(ckbLiquidados->isChecked());
}

void TF_TelemarketingPerfilCliente::ckbEmAbertoClick()
{
    m_perfil->filtraAbertos(ckbEmAberto->isChecked());
}

void TF_TelemarketingPerfilCliente::carregaGraficos()
{
    // The charts are loaded only while their tab is in front, so this has to be called again once
    // the tab is selected.
    if (PageControl2->currentWidget() != TabGraficos)
        return;
    Graficos->carregaGraficos();
}

} // namespace orvex::profile
