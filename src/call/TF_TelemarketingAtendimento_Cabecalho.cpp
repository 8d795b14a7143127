// The order header controls of the call screen (freight, charge kind and
// card payment line, delivery place, category, credit panels), bound to the
// data module and wired to the header rule object, which the data module
// reaches through this screen's CDS_Pedido handlers.
#include "TF_TelemarketingAtendimento.h"

#include "data/Field.h"
#include "framework/DBCheckBox.h"
#include "framework/DBEdit.h"
#include "framework/DBLabel.h"
#include "framework/DBLookupComboBox.h"
#include "framework/Guard.h"
#include "framework/Modal.h"
#include "customer/TF_TelemarketingSintegraMarchant.h"
#include "customer/sintegra/TF_Sintegra.h"
#include "order/TF_HistoricoTransacaoPagamentoCRM.h"
#include "sales/call/FigurasCredito.h"
#include "sales/order/CabecalhoPedido.h"
#include "sales/module/TDMTelemarketing.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace orvex::call {

namespace {

using sales::FigurasCredito;

// Returns the widget so that creating and naming fit in one expression. The names are not
// decoration: aplicaControlesCabecalho finds many of these widgets again by name.
template <typename W>
W *nomeado(W *w, const QString &nome)
{
    w->setObjectName(nome);
    return w;
}

// A credit label reads what the rule binds it to; unbound, it shows zero.
void liga(DBLabel *rotulo, const FigurasCredito::Ligacao &ligacao)
{
    if (ligacao.origem) {
        rotulo->setDataSource(ligacao.origem, ligacao.campo);
        return;
    }
    // The source is removed before the zero is written, so the label is no longer tied to a
    // dataset when it gets its fixed text.
    rotulo->setDataSource(nullptr, {});
    rotulo->setText(FigurasCredito::Zero);
}

} // namespace

// Builds the rule object first, then the widgets, then the connections, and finally applies the
// rule's state once. PanelFrete, TabResumo with its layout, TabLimiteCredito and the lookups used
// here must exist beforehand.
void TF_TelemarketingAtendimento::criaCabecalhoPedido()
{
    sales::TDMTelemarketing &dm = *m_dm;
    m_cabecalhoPedido = std::make_unique<sales::CabecalhoPedido>(dm, *m_carga, m_contexto);
    sales::CabecalhoPedido &regras = *m_cabecalhoPedido;
    // The hook touches widgets that are created further down, so the rule object must not call it
    // until this method has built them.
    regras.atualizaControles = [this] { aplicaControlesCabecalho(); };
    // Lets the loader have the credit limits shown through the rule object, without knowing about
    // it.
    m_carga->legendasLimiteCredito = [this] { m_cabecalhoPedido->exibeLimiteCredito(); };
    // The state registry check of a header save opens the browser window.
    regras.fabricaConsultaIE = customer::fabricaConsultaSintegra(this);
    // A buying representative's clients are checked in the batch window.
    regras.janelaMarchant = customer::janelaSintegraMarchant(customer::fabricaConsultaSintegra(this), this);

    DBLookupLocalEntrega->setDataSource(&dm.CDS_Pedido, QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));

    // Freight, inside the summary's freight panel.
    auto *frete = new QHBoxLayout(PanelFrete);
    dblkModalidadeFrete = nomeado(new DBLookupComboBox(PanelFrete), QStringLiteral("dblkModalidadeFrete"));
    // The list source supplies the choices and the data source receives the chosen key; both use
    // CODIGO_MODALIDADE_FRETE, one in the modality list and the other in the order.
    dblkModalidadeFrete->setListSource(&dm.CDS_ModalidadePadrao, QStringLiteral("CODIGO_MODALIDADE_FRETE"),
                                       QStringLiteral("DESCRICAO"));
    dblkModalidadeFrete->setDataSource(&dm.CDS_Pedido, QStringLiteral("CODIGO_MODALIDADE_FRETE"));
    chkCobrarFrete = nomeado(new DBCheckBox(PanelFrete), QStringLiteral("chkCobrarFrete"));
    chkCobrarFrete->setText(QStringLiteral("Cobrar Frete do Cliente"));
    // The order field holds 1 or 0, so the box is told which number stands for each state.
    chkCobrarFrete->setValueChecked(1);
    chkCobrarFrete->setValueUnchecked(0);
    chkCobrarFrete->setDataSource(&dm.CDS_Pedido, QStringLiteral("COBRAR_FRETE_VENDA"));
    lblValorFrete = nomeado(new QLabel(QStringLiteral("Valor do Frete "), PanelFrete), QStringLiteral("lblValorFrete"));
    edtValorFrete = nomeado(new DBEdit(PanelFrete), QStringLiteral("edtValorFrete"));
    edtValorFrete->setDataSource(&dm.CDS_Pedido, QStringLiteral("VALOR_FRETE"));
    frete->addWidget(new QLabel(QStringLiteral("Modalidade Frete"), PanelFrete));
    // The element type is spelled out because the widgets have different pointer types and a bare
    // braced list would not deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{dblkModalidadeFrete, chkCobrarFrete, lblValorFrete, edtValorFrete})
        frete->addWidget(w);

    // The card payment line and the last block below it.
    auto *resumo = qobject_cast<QBoxLayout *>(TabResumo->layout());
    auto *pagamento = new QHBoxLayout;
    auto *tituloPagamento = nomeado(new QLabel(QStringLiteral("Situação Pagamento"), TabResumo),
                                    QStringLiteral("lblTituloSituacaoPagamento"));
    lblSituacaoPagamento = nomeado(new QLabel(TabResumo), QStringLiteral("lblSituacaoPagamento"));
    btnSituacaoPagamento = nomeado(new QPushButton(QStringLiteral("..."), TabResumo), QStringLiteral("btnSituacaoPagamento"));
    btnSituacaoPagamento->setToolTip(QStringLiteral("Consultar Histórico das Transações de Pagamento"));
    pagamento->addWidget(tituloPagamento);
    pagamento->addWidget(lblSituacaoPagamento, 1);
    pagamento->addWidget(btnSituacaoPagamento);
    auto *bloqueio = new QHBoxLayout;
    lblUltimoBloqueio = nomeado(new QLabel(QStringLiteral("Último Bloqueio"), TabResumo), QStringLiteral("lblUltimoBloqueio"));
    auto *ultimoBloqueio = nomeado(new DBLabel(TabResumo), QStringLiteral("lblUltimoBloqueioValor"));
    // Bound once, here. The limit and situation labels are different: they are bound again on
    // every pass of aplicaControlesCabecalho.
    liga(ultimoBloqueio, FigurasCredito::ultimoBloqueio(dm));
    bloqueio->addWidget(lblUltimoBloqueio);
    bloqueio->addWidget(ultimoBloqueio, 1);
    // resumo is the tab's layout cast to QBoxLayout, so the tab must keep a box layout: another
    // kind would make the cast null. Rows appear in the order added: payment, last block, then the
    // client situation panel.
    resumo->addLayout(pagamento);
    resumo->addLayout(bloqueio);
    // The payment line starts hidden and is shown when the rule sets situacaoPagamentoVisivel.
    for (QWidget *w : std::initializer_list<QWidget *>{tituloPagamento, lblSituacaoPagamento, btnSituacaoPagamento})
        w->hide();

    // Credit panels: the profile's six limits, the summary's client situation.
    PanelLimiteCredito = nomeado(new QGroupBox(QStringLiteral("Limite Crédito - Cliente"), TabLimiteCredito),
                                 QStringLiteral("PanelLimiteCredito"));
    auto *limites = new QGridLayout(PanelLimiteCredito);
    int linha = 0;
    for (const FigurasCredito::Figura &f : FigurasCredito::limite()) {
        // The field name becomes part of the object name, so a field X gives lblLimite_X.
        // aplicaControlesCabecalho rebuilds that name to find the label, which means a field may
        // appear only once in the list.
        auto *valor = nomeado(new DBLabel(PanelLimiteCredito), QStringLiteral("lblLimite_") + f.campo);
        limites->addWidget(new QLabel(f.legenda, PanelLimiteCredito), linha, 0);
        // The caption above used the same row; the increment here moves on to the next figure.
        limites->addWidget(valor, linha++, 1);
    }
    (new QVBoxLayout(TabLimiteCredito))->addWidget(PanelLimiteCredito);
    PanelSituacaoCliente = nomeado(new QGroupBox(QStringLiteral("Situação do Cliente "), TabResumo),
                                   QStringLiteral("PanelSituacaoCliente"));
    auto *situacao = new QGridLayout(PanelSituacaoCliente);
    situacao->addWidget(new QLabel(QStringLiteral("Cliente"), PanelSituacaoCliente), 0, 1);
    situacao->addWidget(new QLabel(QStringLiteral("Rede"), PanelSituacaoCliente), 0, 2);
    // Row 0 holds the column headings, so the first figure goes to row 1 and the second to row 2.
    linha = 1;
    for (const FigurasCredito::Figura &f : FigurasCredito::situacao()) {
        // Each situation figure gets two labels, one for the client and one for the network, told
        // apart by their prefix.
        auto *cliente = nomeado(new DBLabel(PanelSituacaoCliente), QStringLiteral("lblCliente_") + f.campo);
        auto *rede = nomeado(new DBLabel(PanelSituacaoCliente), QStringLiteral("lblRede_") + f.campo);
        situacao->addWidget(new QLabel(f.legenda, PanelSituacaoCliente), linha, 0);
        situacao->addWidget(cliente, linha, 1);
        situacao->addWidget(rede, linha++, 2);
    }
    resumo->addWidget(PanelSituacaoCliente);

    // Events.
    connect(dblkModalidadeFrete, &DBLookupComboBox::keyChosen, this,
            [this] { guarded([this] { m_cabecalhoPedido->dblkModalidadeFreteCloseUp(); }); });
    // clicked, unlike toggled, is not raised by setChecked, so a value put into the box by code
    // does not run the freight rule.
    connect(chkCobrarFrete, &QCheckBox::clicked, this,
            [this] { guarded([this] { m_cabecalhoPedido->chkCobrarFreteClick(); }); });
    connect(DBLookupComboBox5, &DBLookupComboBox::keyChosen, this,
            [this](const QVariant &chave) { guarded([&] { m_cabecalhoPedido->especieEscolhida(chave); }); });
    // The rule gets the displayed text along with the key, as it does when the box loses focus.
    connect(DBLookupComboBox3, &DBLookupComboBox::keyChosen, this, [this](const QVariant &chave) {
        guarded([&] { m_cabecalhoPedido->DBLookupComboBox3CloseUp(chave, DBLookupComboBox3->currentText()); });
    });
    // toggled also reports changes made by code, which is why aplicaEntrega has to block it. The
    // main address box below listens to clicked and needs no such blocking.
    connect(ckbOutroEndereco, &QRadioButton::toggled, this, [this](bool marcado) {
        guarded([&] {
            m_cabecalhoPedido->ckbOutroEnderecoClick(marcado);
            aplicaEntrega();
        });
    });
    connect(ckbEnderecoPrincipal, &QRadioButton::clicked, this, [this](bool marcado) {
        guarded([&] {
            m_cabecalhoPedido->ckbEnderecoPrincipalClick(marcado);
            aplicaEntrega();
        });
    });
    connect(btnSituacaoPagamento, &QPushButton::clicked, this, [this] { guarded([this] { btnSituacaoPagamentoClick(); }); });
    // Entering the summary also refreshes the payment situation, apart from what
    // PageControl1Change does for that tab.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        guarded([this] {
            if (PageControl1->currentWidget() == TabResumo)
                m_cabecalhoPedido->exibeSituacaoPagamento();
        });
    });
    // Leaving the category box runs its close-up when the key changed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *) {
        // The signal covers the whole application, so every focus move in any window arrives here;
        // only those leaving the category box count. The pointer checks cover a focus change that
        // comes while the screen is being torn down, after m_dm was reset.
        if (antes == DBLookupComboBox3 && m_cabecalhoPedido && m_dm)
            m_cabecalhoPedido->DBLookupComboBox3Exit(DBLookupComboBox3->keyValue(), DBLookupComboBox3->currentText());
    });
    // The credit labels were created without a source; this first pass binds them or sets them to
    // zero.
    aplicaControlesCabecalho();
}

// Copies the rule's whole state onto the controls on each call instead of tracking what changed,
// so it can be run at any moment after the widgets exist.
void TF_TelemarketingAtendimento::aplicaControlesCabecalho()
{
    const sales::ControlesCabecalho &c = m_cabecalhoPedido->controles();
    sales::TDMTelemarketing &dm = *m_dm;

    for (QWidget *w : std::initializer_list<QWidget *>{chkCobrarFrete, lblValorFrete, edtValorFrete})
        w->setVisible(c.freteVisivel);
    chkCobrarFrete->setEnabled(c.cobrarFreteHabilitado);
    // Read-only instead of disabled, so the value can still be selected and copied; the background
    // role tells the user which state applies.
    edtValorFrete->setReadOnly(!c.valorFreteEditavel);
    edtValorFrete->setBackgroundRole(c.valorFreteEditavel ? QPalette::Base : QPalette::Button);

    // The charge kind is rewritten from the rule on each pass, so a key that the rule did not take
    // up is replaced by the rule's own.
    DBLookupComboBox5->setKeyValue(c.especieCobranca);
    // The title label is not a member, so the three are looked up by the names given in
    // criaCabecalhoPedido. Renaming one there without changing it here would leave a null pointer.
    for (const char *nome : {"lblTituloSituacaoPagamento", "lblSituacaoPagamento", "btnSituacaoPagamento"})
        findChild<QWidget *>(QString::fromLatin1(nome))->setVisible(c.situacaoPagamentoVisivel);
    lblSituacaoPagamento->setText(c.situacaoPagamento);

    // The credit labels as the rule binds them for the side in use.
    const FigurasCredito::Exibicao credito = FigurasCredito::exibicao(dm, c.limiteCredito);
    PanelLimiteCredito->setTitle(credito.tituloLimite);
    PanelSituacaoCliente->setTitle(QStringLiteral("Situação do Cliente "));
    // Entry i of the computed bindings belongs to entry i of the figure list, so both must keep
    // the same order and length. Entry 0, for example, goes to the label named after the field of
    // figure 0.
    for (qsizetype i = 0; i < credito.limite.size(); ++i)
        liga(findChild<DBLabel *>(QStringLiteral("lblLimite_") + FigurasCredito::limite()[i].campo), credito.limite[i]);
    for (qsizetype i = 0; i < credito.situacao.size(); ++i) {
        const QString &campo = FigurasCredito::situacao()[i].campo;
        // Client and network sides are bound separately, so one may show zero while the other
        // follows a dataset.
        liga(findChild<DBLabel *>(QStringLiteral("lblCliente_") + campo), credito.situacao[i].cliente);
        liga(findChild<DBLabel *>(QStringLiteral("lblRede_") + campo), credito.situacao[i].rede);
    }
    ckbDistribuicaoRede->setEnabled(c.limiteCredito.distribuicaoRedeHabilitada);
}

// The delivery boxes follow the rule only where it changes them: opening the
// summary tab sets them from the altered order.
void TF_TelemarketingAtendimento::aplicaEntrega()
{
    const sales::ControlesCabecalho &c = m_cabecalhoPedido->controles();
    // Checking a button below can toggle this box, and its handler would run the rule and come
    // back into this method. The block ends when the method returns.
    const QSignalBlocker bloqueio(ckbOutroEndereco);
    (c.outroEndereco ? static_cast<QRadioButton *>(ckbOutroEndereco) : ckbEnderecoPrincipal)->setChecked(true);
    // The place lookup follows its own flag from the rule and is not derived from which box is
    // checked.
    DBLookupLocalEntrega->setEnabled(c.localEntregaHabilitado);
}

void TF_TelemarketingAtendimento::CDS_PedidoAfterInsert(data::DataSet &pedido)
{
    // An insert may reach the screen while no header rule object exists; it then passes without
    // header defaults.
    if (!m_cabecalhoPedido)
        return;
    m_cabecalhoPedido->CDS_PedidoAfterInsert(pedido);
    // Comes after the rule, which may have changed the delivery choice for the new order.
    aplicaEntrega();
}

void TF_TelemarketingAtendimento::CDS_PedidoBeforePost(data::DataSet &pedido)
{
    // Nothing is caught here, so an exception from the rule travels back to the code that is
    // posting the order.
    if (m_cabecalhoPedido)
        m_cabecalhoPedido->CDS_PedidoBeforePost(pedido);
}

void TF_TelemarketingAtendimento::btnSituacaoPagamentoClick()
{
    order::TF_HistoricoTransacaoPagamentoCRM janela(this);
    const data::Field *pedido = m_dm->CDS_Pedido.isActive() ? m_dm->CDS_Pedido.findField(QStringLiteral("SEQUENCIAL_PEDIDO"))
                                                            : nullptr;
    // A closed order dataset, a missing field or a null number all become 0, and the history
    // window opens even then. An order numbered 1520 is passed as 1520.
    janela.SetSequencialPedido(pedido && !pedido->isNull() ? pedido->asDouble() : 0);
    showModal(&janela);
}

} // namespace orvex::call
