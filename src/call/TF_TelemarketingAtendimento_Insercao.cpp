// Adding and removing items on the call screen: the rule object of the sales
// tier does the work; the screen opens the item dialog for it and answers
// what it asks of the header and the lookups.
#include "TF_TelemarketingAtendimento.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/DBLookupComboBox.h"
#include "framework/Guard.h"
#include "framework/Modal.h"
#include "order/TF_TelemarketingPedidoItem.h"
#include "sales/order/CabecalhoPedido.h"
#include "sales/order/InsercaoItens.h"
#include "sales/module/TDMTelemarketing.h"

#include <QCheckBox>
#include <QPushButton>

namespace orvex::call {

namespace {

// Gives 0.0 when the set is closed, the field is not in it or its value is null, so a caller
// cannot tell a stored zero from an absent value.
double numero(const data::DataSet &ds, const char *campo)
{
    const data::Field *f = ds.isActive() ? ds.findField(QString::fromLatin1(campo)) : nullptr;
    return f && !f->isNull() ? f->asDouble() : 0.0;
}

} // namespace

// Needs the components and m_inclusao to exist already, and is meant to run once: a second run
// would connect b_exclui again and one click would call b_excluiClick twice. The callbacks read
// the screen's members when they are called, so later changes to them are seen.
void TF_TelemarketingAtendimento::criaInsercaoItens()
{
    m_insercaoItens = std::make_unique<sales::InsercaoItens>(*m_dm);
    sales::InsercaoItens &insercao = *m_insercaoItens;
    insercao.mostraDialogoItem = [this](bool codigoEditavel) { return mostraDialogoItem(codigoEditavel); };
    insercao.clienteBloqueado = [this] { return m_cabecalhoPedido->clienteBloqueado(m_contexto.codigo_cliente); };
    insercao.atualizaLimiteCredito = [this] { m_cabecalhoPedido->atualizaLimiteCredito(); };
    insercao.ItemPreenchePrecoMinimo = [this] { m_precos->ItemPreenchePrecoMinimo(); };
    insercao.edtQuantidadePrevistaExit = [this] { edtQuantidadePrevistaExit(); };
    // This callback can only enable the four lookups; they are locked by aplicaBloqueioCabecalho,
    // set in instalaRegrasItens.
    insercao.liberaCabecalho = [this] {
        for (QWidget *lookup : std::initializer_list<QWidget *>{DBLookupComboBox1, DBLookupTabelaPreco,
                                                                 DBLookupComboBoxSelecionaAgente, DBLookupComboBox3})
            if (!lookup->isEnabled())
                lookup->setEnabled(true);
    };
    insercao.refazFiltroLista = [this] {
        MarcaSemEvento(true, ckbTodos);
        caixaFiltroClick(sales::CaixaFiltro::Todos);
    };
    // Every adding gesture of the product list ends here.
    m_inclusao->incluiProduto = [this](sales::OrigemInclusao origem) {
        sales::InsercaoItens &i = *m_insercaoItens;
        // Both values are read again for each add, since the load data and the typed quantity can
        // change between two adds.
        i.mixQuantidadePrevista = m_carga && m_carga->vExibirQtdeNegociadaMixProduto;
        i.quantidadePretendida = quantidadePretendida().valor;
        // IncluirProduto and IncluirNovoRegistro pass true to the rule object; every other origin
        // passes false.
        const bool novo = origem == sales::OrigemInclusao::IncluirProduto
            || origem == sales::OrigemInclusao::IncluirNovoRegistro;
        try {
            i.incluiProduto(novo);
        } catch (...) {
            // A failed add also returns the focus to the search, then lets the error go on to the
            // caller. The test skips a field that is disabled or on a page not being shown.
            if (EdtPesquisa->isEnabled() && EdtPesquisa->isVisible())
                EdtPesquisa->setFocus();
            throw;
        }
        if (EdtPesquisa->isEnabled() && EdtPesquisa->isVisible())
            EdtPesquisa->setFocus();
    };
    connect(b_exclui, &QPushButton::clicked, this, [this] {
        // An exception must not leave a slot and reach Qt's event loop, so the removal runs inside
        // guarded.
        guarded([this] {
            m_insercaoItens->mixQuantidadePrevista = m_carga && m_carga->vExibirQtdeNegociadaMixProduto;
            m_insercaoItens->b_excluiClick();
        });
    });
}

// Copies the order header as it stands now; the dialog does not see later header changes through
// it. With no open order the numbers read from it are 0.
sales::CabecalhoItem TF_TelemarketingAtendimento::cabecalhoItem() const
{
    const data::DataSet &h = m_dm->CDS_Pedido;
    sales::CabecalhoItem c;
    c.codigoEmpresa = m_contexto.codigoEmpresa;
    c.sequencialTabelaPreco = numero(h, "SEQUENCIAL_TABELA_PRECO");
    c.codigoCliente = numero(h, "CODIGO_CLIENTE");
    c.sequencialCondicaoPagamento = numero(h, "SEQUENCIAL_CONDICAO_PAGAMENTO");
    // numero copes with a closed set by itself, but field() is called directly here, so the state
    // is tested first.
    if (h.isActive())
        c.dataEmissao = h.field(QStringLiteral("DATA_EMISSAO")).asDateTime();
    c.sequencialRegiaoVenda = numero(h, "SEQUENCIAL_REGIAO_VENDA");
    c.codigoRepresentante = numero(h, "CODIGO_REPRESENTANTE");
    c.idEspecieCobranca = numero(h, "ID_ESPECIE_COBRANCA");
    c.idSecaoComercial = numero(h, "ID_SECAO_COMERCIAL");
    c.quantidadePrevista = numero(h, "QUANTIDADE_PREVISTA");
    c.tabelaQuantidadePrevista = m_carga && m_carga->vExibirQtdeNegociadaMixProduto;
    c.utilizaEstoqueReservado = numero(m_dm->Q_ParametrosVendas, "UTILIZA_ESTOQUE_RESERVADO") == 1;
    c.acordoAcrescentaPreco = m_cabecalhoPedido && m_cabecalhoPedido->vCondicaoDescontoAcrescer == 1;
    return c;
}

// Runs the item dialog over the current row of CDS_ConsultaPrecos and returns its gravar flag, not
// the result of showModal. The dialog lives on the stack, so everything needed from it must be
// read before the return.
bool TF_TelemarketingAtendimento::mostraDialogoItem(bool codigoEditavel)
{
    data::DataSet &lista = m_dm->CDS_ConsultaPrecos;
    order::TF_TelemarketingPedidoItem dialogo(m_dm->connection(), this);
    dialogo.DS_TempItem = &lista;
    dialogo.cabecalho = cabecalhoItem();
    dialogo.setCodigoEditavel(codigoEditavel);
    dialogo.idCampanhaFifo = numero(m_dm->CDS_Campanha, "ID_CAMPANHA_FIFO");
    // The edit set is handed over only in the Edit state; otherwise the dialog's pointer is left
    // as it was built.
    if (queryState() == QLatin1String("Edit"))
        dialogo.CDS_ItemPedidoEdicao = &m_dm->CDS_ItemPedidoEdicao;
    showModal(&dialogo);
    // The row still being edited shows the sales stock the dialog read last.
    if (lista.isEditing()) {
        dialogo.AtualizarEstoqueVendas();
        const data::DataSet &estoque = dialogo.regras().Q_EstoqueVendas;
        // A column the list does not have is skipped, while a missing or null stock figure is
        // written as 0.
        for (const char *campo : {"QTDE_DISPONIVEL_PRODUCAO", "PESO_DISPONIVEL_PRODUCAO"})
            if (data::Field *f = lista.findField(QString::fromLatin1(campo)))
                f->setValue(numero(estoque, campo));
    }
    return dialogo.gravar;
}

} // namespace orvex::call
