// The call screen's prices: the price table, condition and campaign lookups,
// "Quantidade Pretendida" with the bands of the product grid, the summary's
// "Quantidade Prevista", "&Calcular" and the minimum-price column of the
// items. The rules are sales::PrecosAtendimento; this file builds the
// widgets, binds them and applies what the rules decide.
#include "TF_TelemarketingAtendimento.h"
#include "sales/order/CabecalhoPedido.h"

#include "data/DisplayFormat.h"
#include "data/Field.h"
#include "framework/BusyCursor.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"
#include "framework/Guard.h"
#include "sales/module/TDMTelemarketing.h"

#include <QBoxLayout>
#include <QColor>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace orvex::call {

namespace {

// Runs `saida` when the watched widget loses the focus.
class AoSair : public QObject {
public:
    // The watched widget is the parent, so it destroys this object along with itself. That is why
    // the callers can write `new AoSair(...)` and keep no pointer.
    AoSair(QWidget *alvo, std::function<void()> saida) : QObject(alvo), m_saida(std::move(saida))
    {
        alvo->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Qt also sends FocusOut when a popup opens or the window loses activation, so `saida` may
        // run before the user has really left and must bear being repeated. It goes through
        // `guarded` here, and callers need not wrap it.
        if (e->type() == QEvent::FocusOut)
            guarded(m_saida);
        // False lets the event go on to the widget, which still has to do its own focus handling.
        return false;
    }

private:
    std::function<void()> m_saida;
};

// A number typed with either decimal mark; 0 when empty or not a number.
double numeroDigitado(const QLineEdit *e)
{
    // A failed reading and a typed zero give the same 0, so callers cannot tell an empty field
    // from "0".
    bool ok = false;
    const double v = data::DisplayFormat::parseNumber(e->text().trimmed(), &ok);
    return ok ? v : 0.0;
}

QString textoNumero(double v)
{
    return data::DisplayFormat::numberText(v);
}

const QColor CorFaixaDestacada(255, 255, 160);
const QColor CorAbaixoMinimo(Qt::red);
const QColor CorSelecaoFundo(10, 36, 106);

} // namespace

// Joins the price rules to the screen in both directions: hooks that the rules call, and signals
// that call the rules. The data module, m_carga, the summary group with its layout and the widgets
// of criaComponentesProdutos must exist first.
void TF_TelemarketingAtendimento::criaPrecos()
{
    m_precos = std::make_unique<sales::PrecosAtendimento>(*m_dm, *m_carga, m_contexto);
    sales::PrecosAtendimento &p = *m_precos;

    // "Quantidade Pretendida" (created with the product filters) takes numbers only.
    EdtQtdePretendida->setValidator(new QDoubleValidator(0, 1e12, 3, EdtQtdePretendida));
    lblQtdePretendida->setBuddy(EdtQtdePretendida);

    // "&Calcular" in the mix group of the summary.
    btnCalcular = new QPushButton(QStringLiteral("&Calcular"), GroupQtdeNegociada);
    btnCalcular->setObjectName(QStringLiteral("btnCalcular"));
    btnCalcular->setToolTip(QStringLiteral("Calcula Preço Mínimo para os itens do pedido"));
    // Starts disabled; habilitaCalcular, connected further down, reviews it when the order's items
    // change.
    btnCalcular->setEnabled(false);
    GroupQtdeNegociada->layout()->addWidget(btnCalcular);

    // What the rules ask of the screen.
    p.mostraCampanhas = [this](const sales::PainelCampanha &painel) {
        DBLkC_CampanhaFIFO->setVisible(painel.visivel);
        DBLkC_CampanhaFIFO->setEnabled(painel.habilitado);
        DBLkC_CampanhaFIFO->setKeyValue(painel.campanha);
        // The campaign also goes to the header data of the call, so that what is shown and what
        // m_carga holds stay equal.
        m_carga->cabecalho.campanha = painel.campanha;
    };
    p.mostraQuantidadePretendida = [this](bool mostra) {
        lblQtdePretendida->setVisible(mostra);
        EdtQtdePretendida->setVisible(mostra);
        // The highlight depends on the quantity, so hiding the field drops it. The repaint is
        // needed because the colour rule reads faixaDestacada only while painting.
        if (!mostra) {
            faixaDestacada = 0;
            cxGrid1DBBandedTableView1->view()->viewport()->update();
        }
    };
    p.painelPrecoMinimo = [this](bool mostra) { PanelPrecoMinimo->setVisible(mostra); };
    p.voltaTabela = [this](const QVariant &tabela) { DBLookupTabelaPreco->setKeyValue(tabela); };
    p.filtraProdutos = [this] {
        // The grid is shown and the panel's title emptied before the filter runs, so neither is
        // left from an earlier state of the list.
        cxGrid1DBBandedTableView1->show();
        PanelProdutos->setTitle(QString());
        filtraProdutos();
    };
    p.carregaListaPrecos = [this] { carregaListaPrecos(); };
    p.marcaItensNaLista = [this] { marcaItensNaLista(); };
    p.refazFiltroLista = [this] {
        // The box is marked without its event and the click's rule is then called directly, so the
        // filter is applied once.
        MarcaSemEvento(true, ckbTodos);
        caixaFiltroClick(sales::CaixaFiltro::Todos);
    };
    p.carregaEspecieCobranca = [this] { m_cabecalhoPedido->carregaEspecieCobranca(); };
    // Kept as a member so that the product inclusion can run the campaign rule after it selects a
    // campaign. It rereads the lookup, so the key must be set there before the call.
    DBLkC_CampanhaFIFOCloseUp = [this] { m_precos->DBLkC_CampanhaFIFOCloseUp(DBLkC_CampanhaFIFO->keyValue()); };
    p.ajustaColunasVariacaoUnidade = [this] { ajustaColunasVariacaoUnidade(); };
    p.primeiraLinhaGrade = [this] {
        if (m_dm->CDS_ConsultaPrecos.isActive())
            m_dm->CDS_ConsultaPrecos.first();
    };

    // The loading of the call reaches the campaigns and the bands through its hooks.
    m_carga->carregaCampanhasFIFO = [this] {
        // m_precos has its own copies of table and condition. They are refreshed from the loaded
        // header first, or the campaigns would be sought for the former choice.
        m_precos->tabela = m_carga->cabecalho.tabela;
        m_precos->condicao = m_carga->cabecalho.condicao;
        m_precos->carregaCampanhasFIFO();
    };
    m_carga->configuraBandas = [this] {
        // First the rule decides on the quantity field, then the bands are worked out from the
        // quantity in it.
        m_precos->configuraQuantidadePretendida();
        configuraBandasPreco();
    };

    // Header lookups: a choice is the close-up; leaving runs the exit rule.
    connect(DBLookupTabelaPreco, &DBLookupComboBox::keyChosen, this, [this](const QVariant &chave) {
        guarded([&] {
            // The rule may answer with another table or condition than the one chosen, so its
            // answer is written back to both lookups.
            const sales::EscolhaCabecalho r = m_precos->DBLookupTabelaPrecoCloseUp(chave);
            DBLookupTabelaPreco->setKeyValue(r.tabela);
            DBLookupComboBox1->setKeyValue(r.condicao);
            DBLookupComboBox1->setEnabled(r.condicaoHabilitada);
        });
    });
    // Leaving writes back table and condition like the close-up, but does not touch whether the
    // condition is enabled.
    new AoSair(DBLookupTabelaPreco, [this] {
        const sales::EscolhaCabecalho r = m_precos->DBLookupTabelaPrecoExit(DBLookupTabelaPreco->keyValue());
        DBLookupTabelaPreco->setKeyValue(r.tabela);
        DBLookupComboBox1->setKeyValue(r.condicao);
    });
    // One function serves both choosing and leaving, so a choice followed by Tab runs the rule
    // twice with the same key. Only the signal needs `guarded`; AoSair brings its own.
    auto condicao = [this] { m_precos->DBLookupComboBox1CloseUp(DBLookupComboBox1->keyValue()); };
    connect(DBLookupComboBox1, &DBLookupComboBox::keyChosen, this, [condicao] { guarded(condicao); });
    new AoSair(DBLookupComboBox1, condicao);
    auto campanha = [this] { m_precos->DBLkC_CampanhaFIFOCloseUp(DBLkC_CampanhaFIFO->keyValue()); };
    connect(DBLkC_CampanhaFIFO, &DBLookupComboBox::keyChosen, this, [campanha] { guarded(campanha); });
    new AoSair(DBLkC_CampanhaFIFO, campanha);

    // Quantity entries and the button.
    connect(EdtQtdePretendida, &QLineEdit::editingFinished, this, [this] { guarded([this] { EdtQtdePretendidaExit(); }); });
    connect(edtQuantidadePrevista, &QLineEdit::editingFinished, this,
            [this] { guarded([this] { edtQuantidadePrevistaExit(); }); });
    connect(btnCalcular, &QPushButton::clicked, this, [this] { guarded([this] { btnCalcularClick(); }); });
    // The null test comes first, so a dataset signal that arrives without the rules object simply
    // disables the button.
    auto habilitaCalcular = [this] { btnCalcular->setEnabled(m_precos && m_precos->calcularHabilitado()); };
    connect(&m_dm->CDS_TempItemPedido, &data::DataSet::rowsReset, this, habilitaCalcular);
    connect(&m_dm->CDS_TempItemPedido, &data::DataSet::currentChanged, this, habilitaCalcular);
    connect(&m_dm->CDS_TempItemPedido, &data::DataSet::rowRemoved, this, habilitaCalcular);

    // The expected quantity's band in the product grid.
    cxGrid1DBBandedTableView1->addColorRule([this](const DBBandedGrid::Cell &cell, DBBandedGrid::Colors &cores) {
        // 0 means no band. With faixaDestacada = 3 the cells of PRECO_FAIXA3 get the background,
        // except a selected cell, which keeps the selection's look.
        if (faixaDestacada > 0 && !cell.selected && cell.fieldName == QStringLiteral("PRECO_FAIXA%1").arg(faixaDestacada))
            cores.background = CorFaixaDestacada;
    });
    // Items below their minimum, for a login that may release prices.
    grdItemPedidoDBTableView1->addColorRule([this](const DBBandedGrid::Cell &cell, DBBandedGrid::Colors &cores) {
        // Without the permission, or while an item is being edited, the minimum is not compared at
        // all and the cells get the plain colours.
        if (!m_precos || !m_carga->vPERMITE_LIBERAR_PRECO_VENDA || (m_dm->CDS_Item && m_dm->CDS_Item->isEditing())) {
            if (cell.selected) {
                cores.background = CorSelecaoFundo;
                cores.text = Qt::white;
            } else {
                cores.text = Qt::black;
            }
            return;
        }
        // Tested before the selection, so an item under its minimum has red text even when its row
        // is selected.
        if (m_precos->abaixoDoMinimo(cell.dataSet, cell.row)) {
            cores.text = CorAbaixoMinimo;
            // Painting such a cell is what brings up the panel. This rule does not hide it again;
            // painelPrecoMinimo can.
            PanelPrecoMinimo->show();
        } else if (cell.selected) {
            cores.background = CorSelecaoFundo;
            cores.text = Qt::white;
        } else {
            cores.text = Qt::black;
        }
    });
}

// Shows either the single PRECO column or the volume bands, depending on porVolume.
void TF_TelemarketingAtendimento::aplicaBandas(const sales::BandasPreco &bandas)
{
    DBBandedGrid *g = cxGrid1DBBandedTableView1;
    g->setColumnVisible(QStringLiteral("PRECO"), !bandas.porVolume);
    for (int k = 1; k <= 6; ++k) {
        const QString coluna = QStringLiteral("PRECO_FAIXA%1").arg(k);
        // Bands count from 1 and the arrays from 0: PRECO_FAIXA1 reads visivel[0], and
        // PRECO_FAIXA6 reads visivel[5].
        g->setColumnVisible(coluna, bandas.porVolume && bandas.visivel[size_t(k - 1)]);
        // A hidden band goes back to its plain "FAIXA n", so the caption of a former table does
        // not linger on the column.
        g->setColumnCaption(coluna, bandas.porVolume && bandas.visivel[size_t(k - 1)] ? bandas.legenda[size_t(k - 1)]
                                                                                        : QStringLiteral("FAIXA %1").arg(k));
    }
    faixaDestacada = bandas.destaque;
    g->view()->viewport()->update();
}

void TF_TelemarketingAtendimento::configuraBandasPreco()
{
    aplicaBandas(m_precos->configuraBandasPreco(numeroDigitado(EdtQtdePretendida)));
}

void TF_TelemarketingAtendimento::EdtQtdePretendidaExit()
{
    // Only the highlighted band changes here; columns and captions stay as aplicaBandas left them,
    // so a repaint is enough.
    faixaDestacada = m_precos->EdtQtdePretendidaExit(numeroDigitado(EdtQtdePretendida));
    cxGrid1DBBandedTableView1->view()->viewport()->update();
}

void TF_TelemarketingAtendimento::edtQuantidadePrevistaExit()
{
    // An empty result means the text stays as the user typed it.
    if (const auto valor = m_precos->edtQuantidadePrevistaExit(numeroDigitado(edtQuantidadePrevista)))
        edtQuantidadePrevista->setText(textoNumero(*valor));
}

void TF_TelemarketingAtendimento::copiaQuantidadePretendidaResumo()
{
    // An order being altered shows its items' minimum prices.
    if (m_carga->edicao())
        m_precos->ItemPreenchePrecoMinimo();
    // Past this point everything concerns the negotiated mix; the minimum prices above are filled
    // in with or without it.
    if (!m_carga->vExibirQtdeNegociadaMixProduto)
        return;
    // The rule sees both quantities and decides whether the expected one is replaced; no value
    // leaves it alone.
    if (const auto valor = m_precos->copiaQuantidadePretendida(numeroDigitado(EdtQtdePretendida),
                                                               numeroDigitado(edtQuantidadePrevista)))
        edtQuantidadePrevista->setText(textoNumero(*valor));
}

void TF_TelemarketingAtendimento::btnCalcularClick()
{
    BusyCursor ocupado;
    // The rules work on their own copy of the table, so the one now in the lookup is handed over
    // before calculating.
    m_precos->tabela = DBLookupTabelaPreco->keyValue();
    m_precos->btnCalcularClick();
    const data::Field *prevista = m_dm->CDS_Pedido.findField(QStringLiteral("QUANTIDADE_PREVISTA"));
    // Without the field, or with a null in it, the quantity on the screen is kept instead of
    // turning into 0.
    if (prevista && !prevista->isNull())
        edtQuantidadePrevista->setText(textoNumero(prevista->asDouble()));
    // The minimum prices are compared while painting, so the items need a repaint to show the new
    // result.
    grdItemPedidoDBTableView1->view()->viewport()->update();
}

} // namespace orvex::call
