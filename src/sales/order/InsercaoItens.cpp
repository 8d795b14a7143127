/*
 * Puts a product of the price list into the order and takes it out again. incluiProduto checks the
 * list row, proposes a price, runs the item dialog and hands the row to InsereProdutos, which
 * writes the temporary item and the order item in one transaction. The same product can appear in
 * the price list, the temporary items and the order items, which are separate datasets, so much of
 * the code reopens, relocates or restores rows to keep them in step. Many steps act on a dataset's
 * current row, which makes cursor position part of the contract between the methods.
 */
#include "sales/order/InsercaoItens.h"

#include "sales/order/PrecosAtendimento.h"
#include "sales/module/TDMTelemarketing.h"

#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Query.h"

#include <array>

namespace orvex::sales {

using data::DataSet;

namespace {

QString s(const char *texto)
{
    return QString::fromUtf8(texto);
}

// A missing field and a null both read as 0, which lets callers test for a usable value with a
// plain "> 0".
double numero(const DataSet &ds, const char *campo)
{
    const data::Field *f = ds.findField(s(campo));
    return f && !f->isNull() ? f->asDouble() : 0.0;
}

// Hooks are optional, and calling an empty std::function would throw.
void chama(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

// The columns of a product list row that the item dialog changes.
constexpr std::array<const char *, 5> ColunasItemLista{"QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL",
                                                       "UNIDADE_MEDIDA_PEDIDO", "OBSERVACAO_ITEM"};

// Snapshot of the list row's item columns, taken before the dialog may change them and written
// back on cancel or failure. A column the list lacks is skipped in both directions.
struct ValoresLista {
    std::array<QVariant, ColunasItemLista.size()> valores;

    static ValoresLista de(const DataSet &lista)
    {
        ValoresLista v;
        for (size_t i = 0; i < ColunasItemLista.size(); ++i)
            if (const data::Field *f = lista.findField(s(ColunasItemLista[i])))
                v.valores[i] = f->value();
        return v;
    }
    // Writes to whatever row is current and posts it, so the cursor must still be on the row the
    // snapshot came from.
    void aplica(DataSet &lista) const
    {
        if (!lista.isEditing())
            lista.edit();
        for (size_t i = 0; i < ColunasItemLista.size(); ++i)
            if (data::Field *f = lista.findField(s(ColunasItemLista[i])))
                f->setValue(valores[i]);
        lista.post();
    }
};

// Runs `corpo` on the list with its filter suspended and the cursor where it was.
void semFiltro(DataSet &lista, const std::function<void()> &corpo)
{
    const bool filtrado = lista.isFiltered();
    lista.setFiltered(false);
    try {
        corpo();
    } catch (...) {
        // Restored on the error path too, otherwise a failure in the body would leave the list
        // unfiltered.
        lista.setFiltered(filtrado);
        throw;
    }
    lista.setFiltered(filtrado);
}

} // namespace

// A returned row means the product is refused: its unit is 'UN' and its pieces per package are
// zero or null. The weight unit decides when present, the measure unit otherwise.
const QString InsercaoItens::SqlEmbalagem = QStringLiteral(
    "SELECT 1 FROM ORVEX_VEN.PRODUTO P WHERE NVL(P.CODIGO_UNIDADE_PESO,P.CODIGO_UNIDADE_MEDIDA) = 'UN'"
    " AND ((P.QUANTIDADE_EMBALAGEM = 0) OR (P.QUANTIDADE_EMBALAGEM IS NULL)) AND P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");

// Creates the row with its key and defaults only; quantity, price and note follow through the
// dataset's post in InsereProdutos.
const QString InsercaoItens::SqlNovoItemTemporario = QStringLiteral(
    "INSERT INTO ORVEX_CRM.TEMP_ITEM_PEDIDO (SEQUENCIAL_PRODUTO, MODO_EMBARQUE, TIPO_UNIDADE_MEDIDA, ID_CAMPANHA_FIFO)"
    " VALUES (:SEQUENCIAL_PRODUTO, :MODO_EMBARQUE, :TIPO_UNIDADE_MEDIDA, :ID_CAMPANHA_FIFO)");

// The arguments are positional, so their order here must match the database function's signature,
// whatever the bind names say.
const QString InsercaoItens::SqlIncluirItemPedido = QStringLiteral(
    "SELECT ORVEX_CRM.PKG_ATENDIMENTO_CALLCENTER__INCLUIR_ITEM_PEDIDO(:SEQUENCIAL_TABELA_PRECO, :SEQUENCIAL_PRODUTO,"
    " :CODIGO_EMPRESA, :CODIGO_CLIENTE, :SEQUENCIAL_CONDICAO_PAG, CAST(:DATA AS TIMESTAMP), :SEQUENCIAL_LINHA,"
    " :SEQUENCIAL_REGIAO_VENDA, :CODIGO_REPRESENTANTE, :SEQUENCIAL_PEDIDO, :SEQUENCIAL_PRODUTO_FATURAMENTO,"
    " :TIPO_UNIDADE_MEDIDA, :MODO_EMBARQUE, :VALOR_UNITARIO, :QUANTIDADE, :ACRESCIMO_DESCONTO,"
    " :TIPO_ACRESCIMO_DESCONTO, :PESO_MINIMO_NEGOCIADO, :VALOR_UNITARIO_MINIMO, :OBSERVACAO, :ID_CAMPANHA_FIFO)");

// The number of affected rows also tells incluiItem whether the product is already in the order.
const QString InsercaoItens::SqlAtualizaItemPedido = QStringLiteral(
    "UPDATE /*PROG# 7526*/ ORVEX_VEN.ITEM_PEDIDO I SET QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO,"
    " TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, OBSERVACAO = :OBSERVACAO"
    " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");

// If the product has more than one row in the order, the lowest item number is taken.
const QString InsercaoItens::SqlSequencialItem = QStringLiteral(
    "SELECT SEQUENCIAL_ITEM_PEDIDO FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
    " AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO ORDER BY SEQUENCIAL_ITEM_PEDIDO LIMIT 1");

const QString InsercaoItens::SqlGravaSequencialItem = QStringLiteral(
    "UPDATE ORVEX_CRM.TEMP_ITEM_PEDIDO SET SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"
    " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");

const QString InsercaoItens::SqlExcluiItemTemporario =
    QStringLiteral("DELETE FROM ORVEX_CRM.TEMP_ITEM_PEDIDO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");

// The item's distribution rows go with it (their foreign key cascades).
const QString InsercaoItens::SqlExcluiItemPedido = QStringLiteral(
    "DELETE FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
    " AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");

const QString InsercaoItens::MensagemQuantidadePretendida =
    QStringLiteral("Atenção!\rNão foi informado a \"Quantidade Pretendida\"\r");

const QString InsercaoItens::PerguntaExcluir = QStringLiteral("Deseja excluir o registro?");

QString InsercaoItens::mensagemEmbalagem(const QString &descricao)
{
    return QStringLiteral("Atenção!\rNão foi informado a \"Quantidade de Peças por Embalagem\" do produto ") + descricao
        + QStringLiteral("\rVerfique no cadastro de \"Produto\", Aba Geral, sub-Aba Expedição o campo \"Qde Peças "
                         "Embalagem\"\r");
}

InsercaoItens::InsercaoItens(TDMTelemarketing &dm)
    : m_dm(dm)
{
}

// Separates changing an existing order from entering a new one; the comparison is exact, so
// another spelling counts as not editing.
bool InsercaoItens::edicao() const
{
    return m_dm.Query_State == QLatin1String("Edit");
}

double InsercaoItens::campanhaDoCabecalho() const
{
    const DataSet &c = m_dm.CDS_Campanha;
    return c.isActive() && !c.isEmpty() ? numero(c, "ID_CAMPANHA_FIFO") : 0.0;
}

// Rows written by direct SQL show up only after the set is read again. Callers that need a
// particular row locate it afterwards.
void InsercaoItens::reabreTemporarios()
{
    DataSet &temp = m_dm.CDS_TempItemPedido;
    temp.close();
    temp.open();
}

void InsercaoItens::reabreItensPedido()
{
    DataSet &itens = m_dm.CDS_ItemPedidoEdicao;
    itens.close();
    // Set between close and open so that the rows loaded belong to the order now in the header.
    itens.setParam(s("SEQUENCIAL_PEDIDO"), m_dm.CDS_Pedido.field(s("SEQUENCIAL_PEDIDO")).value());
    itens.open();
}

// Price proposed for a row that has none. On a mix table the expected quantity picks the band, so
// band 3 reads PRECO_FAIXA3; otherwise PRECO is used. A promotional price wins only when it is
// positive and lower: with a price of 10, a promotion of 8 gives 8, while 12 or 0 leaves 10.
double InsercaoItens::precoPadrao(const DataSet &produto, bool mix, double quantidadePretendida)
{
    double preco;
    if (mix) {
        const int faixa = faixaDaQuantidade(quantidadePretendida, FaixasPreco::daLinha(produto));
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid during the call.
        preco = numero(produto, QStringLiteral("PRECO_FAIXA%1").arg(faixa).toLatin1().constData());
    } else {
        preco = numero(produto, "PRECO");
    }
    const double promocao = numero(produto, "PRECO_PROMOCIONAL");
    if (promocao > 0 && preco > promocao)
        preco = promocao;
    return preco;
}

// Runs the whole insertion for the current list row. A refusal leaves by Abort, while cancelling
// the dialog returns normally with the row put back.
void InsercaoItens::incluiProduto(bool codigoEditavel)
{
    DataSet &lista = m_dm.CDS_ConsultaPrecos;
    if (!lista.isActive() || lista.isEmpty())
        return;
    // The destructor runs on each way out from here on, Abort included, so the credit limit and
    // minimum price hooks are called after refusals as well.
    struct Fim {
        InsercaoItens &i;
        ~Fim()
        {
            // An exception leaving a destructor, above all during unwinding, would end the
            // program, so errors of the hooks stop here.
            try {
                chama(i.atualizaLimiteCredito);
                chama(i.ItemPreenchePrecoMinimo);
            } catch (...) {
            }
        }
    } fim{*this};

    // The checks come before the row is put into edit, so a refusal leaves the list row unchanged.
    data::Query embalagem(m_dm.connection(), SqlEmbalagem);
    embalagem.bind(s("SEQUENCIAL_PRODUTO"), lista.field(s("SEQUENCIAL_PRODUTO")).value());
    embalagem.exec();
    if (embalagem.rowCount() > 0) {
        Dialogs::error(mensagemEmbalagem(lista.field(s("DESCRICAO")).asString()), QStringLiteral("Atenção"));
        Abort();
    }
    if (mixQuantidadePrevista && quantidadePretendida <= 0) {
        Dialogs::error(MensagemQuantidadePretendida, QStringLiteral("Atenção"));
        Abort();
    }
    if (clienteBloqueado && clienteBloqueado())
        Abort();

    // Taken before the price is proposed, so that a restore brings back the row's own price and
    // not the proposal.
    const ValoresLista antes = ValoresLista::de(lista);
    // A quantity above zero is how the rest of the method recognises a product already in the
    // order.
    const double quantidadeAntes = numero(lista, "QUANTIDADE");
    if (!lista.isEditing())
        lista.edit();
    // A price already on the row is kept; only zero, negative or null is replaced.
    if (numero(lista, "VALOR_UNITARIO") <= 0)
        lista.field(s("VALOR_UNITARIO")).setValue(precoPadrao(lista, mixQuantidadePrevista, quantidadePretendida));

    // Without a dialog hook the result is the same as a cancelled dialog.
    const bool gravar = mostraDialogoItem && mostraDialogoItem(codigoEditavel);
    if (gravar) {
        try {
            InsereProdutos(lista);
        } catch (...) {
            // A product that was in the order gets its former values back. For a new one,
            // InsereProdutos does its own cleanup of the row before rethrowing.
            if (quantidadeAntes > 0)
                antes.aplica(lista);
            throw;
        }
        // Only an order being edited has its stored items on display, and they have just been
        // changed by SQL.
        if (edicao()) {
            reabreItensPedido();
            if (mixQuantidadePrevista && m_dm.CDS_Pedido.isEditing())
                chama(edtQuantidadePrevistaExit);
        }
    } else if (quantidadeAntes <= 0) {
        // Not in the order: the list row shows no price or quantity.
        if (!lista.isEditing())
            lista.edit();
        lista.field(s("VALOR_UNITARIO")).setValue(QVariant());
        lista.field(s("QUANTIDADE")).setValue(QVariant());
    } else {
        // In the order: the list row shows the item as the order holds it.
        antes.aplica(lista);
    }
    // aplica posts by itself, so this mainly closes the edit left by the saved and the cleared
    // rows.
    if (lista.isEditing())
        lista.post();
}

// Stores the given list row as a temporary item and passes it on to the order. On return the
// temporary set is freshly read and placed on the product; on failure the caches are reset and the
// exception goes on to the caller.
void InsercaoItens::InsereProdutos(DataSet &produto)
{
    DataSet &temp = m_dm.CDS_TempItemPedido;
    const double chave = numero(produto, "SEQUENCIAL_PRODUTO");
    // Only the exact text "UN" gives U; any other unit, an empty one included, gives P.
    const QString tipo = produto.field(s("UNIDADE_MEDIDA_PEDIDO")).asString() == QLatin1String("UN")
        ? QStringLiteral("U")
        : QStringLiteral("P");
    try {
        // Temporary row and order item succeed or fail together: an exception thrown inside, Abort
        // included, leaves the transaction.
        m_dm.connection().atomically([&] {
            if (!temp.isActive())
                temp.open();
            // A product already among the temporary items is updated in place. A new one is
            // inserted by SQL, which the open dataset does not see, so the set is reopened before
            // the row can be located.
            if (!temp.locate(s("SEQUENCIAL_PRODUTO"), chave)) {
                data::Query novo(m_dm.connection(), SqlNovoItemTemporario);
                novo.bind(s("SEQUENCIAL_PRODUTO"), chave);
                novo.bind(s("MODO_EMBARQUE"), produto.field(s("FORMA_EXPEDICAO_PADRAO")).value());
                novo.bind(s("TIPO_UNIDADE_MEDIDA"), tipo);
                novo.bind(s("ID_CAMPANHA_FIFO"), produto.field(s("ID_CAMPANHA_FIFO")).value());
                novo.exec();
                reabreTemporarios();
                if (!temp.locate(s("SEQUENCIAL_PRODUTO"), chave))
                    Abort();
            }
            // The row's post runs the item rules and writes it.
            temp.edit();
            temp.field(s("QUANTIDADE")).setValue(produto.field(s("QUANTIDADE")).value());
            temp.field(s("VALOR_UNITARIO")).setValue(produto.field(s("VALOR_UNITARIO")).value());
            temp.field(s("VALOR_TOTAL")).setValue(produto.field(s("VALOR_TOTAL")).value());
            temp.field(s("TIPO_UNIDADE_MEDIDA")).setValue(tipo);
            temp.field(s("OBSERVACAO_ITEM")).setValue(produto.field(s("OBSERVACAO_ITEM")).value());
            temp.post();
            reabreTemporarios();
            // P_Incluir_item_Pedido works on the current row, and reopening has lost the position.
            temp.locate(s("SEQUENCIAL_PRODUTO"), chave);
            P_Incluir_item_Pedido();
            // This pass updates before it includes, so an item already stored in the order is not
            // included twice.
            if (edicao())
                InsereItemPedido();
        });
    } catch (...) {
        // The database is as it was: the caches read it again, and a
        // product new to the order leaves the list without a quantity.
        temp.cancelUpdates();
        if (edicao() && m_dm.CDS_ItemPedidoEdicao.isActive())
            m_dm.CDS_ItemPedidoEdicao.cancelUpdates();
        if (!temp.locate(s("SEQUENCIAL_PRODUTO"), chave)) {
            if (!produto.isEditing())
                produto.edit();
            produto.field(s("QUANTIDADE")).setValue(QVariant());
            produto.field(s("UNIDADE_MEDIDA_PEDIDO")).setValue(QVariant());
            produto.post();
        }
        throw;
    }
    // Picks up the item numbers written by direct SQL, and the locate undoes the move to the first
    // row made by InsereItemPedido.
    reabreTemporarios();
    temp.locate(s("SEQUENCIAL_PRODUTO"), chave);
}

// Sends the temporary row to the order. The campaign is a separate argument because the callers
// differ: P_Incluir_item_Pedido takes the one selected in the header, InsereItemPedido the one
// stored on the row.
void InsercaoItens::incluiItem(const DataSet &t, double campanha, bool atualizaAntes)
{
    const DataSet &h = m_dm.CDS_Pedido;
    if (atualizaAntes) {
        data::Query atualiza(m_dm.connection(), SqlAtualizaItemPedido);
        atualiza.bind(s("QUANTIDADE"), t.field(s("QUANTIDADE")).value());
        atualiza.bind(s("VALOR_UNITARIO"), t.field(s("VALOR_UNITARIO")).value());
        atualiza.bind(s("TIPO_UNIDADE_MEDIDA"), t.field(s("TIPO_UNIDADE_MEDIDA")).value());
        atualiza.bind(s("OBSERVACAO"), t.field(s("OBSERVACAO_ITEM")).value());
        atualiza.bind(s("SEQUENCIAL_PEDIDO"), h.field(s("SEQUENCIAL_PEDIDO")).value());
        atualiza.bind(s("SEQUENCIAL_PRODUTO"), t.field(s("SEQUENCIAL_PRODUTO")).value());
        atualiza.exec();
        // No affected row means the product is not in the order yet, and the database function
        // below includes it.
        if (atualiza.affectedRows() > 0)
            return;
    }
    data::Query q(m_dm.connection(), SqlIncluirItemPedido);
    for (const char *c : {"SEQUENCIAL_TABELA_PRECO", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "SEQUENCIAL_REGIAO_VENDA",
                          "CODIGO_REPRESENTANTE", "SEQUENCIAL_PEDIDO"})
        q.bind(s(c), h.field(s(c)).value());
    // These parameters are bound one by one because the header names its fields differently; the
    // loops cover the names that agree.
    q.bind(s("SEQUENCIAL_CONDICAO_PAG"), h.field(s("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
    q.bind(s("DATA"), h.field(s("DATA_EMISSAO")).value());
    for (const char *c : {"SEQUENCIAL_PRODUTO", "SEQUENCIAL_LINHA", "SEQUENCIAL_PRODUTO_FATURAMENTO",
                          "TIPO_UNIDADE_MEDIDA", "VALOR_UNITARIO", "QUANTIDADE", "ACRESCIMO_DESCONTO",
                          "TIPO_ACRESCIMO_DESCONTO", "PESO_MINIMO_NEGOCIADO", "VALOR_UNITARIO_MINIMO"})
        q.bind(s(c), t.field(s(c)).value());
    q.bind(s("MODO_EMBARQUE"), t.field(s("FORMA_EXPEDICAO_PADRAO")).value());
    q.bind(s("OBSERVACAO"), t.field(s("OBSERVACAO_ITEM")).value());
    // No campaign is passed as 0, not as null.
    q.bind(s("ID_CAMPANHA_FIFO"), campanha);
    q.exec();
}

// Handles the current temporary row only. A quantity of 5 with a table price of 0 is not sent to
// the order, though its item number is still looked up.
void InsercaoItens::P_Incluir_item_Pedido()
{
    const DataSet &t = m_dm.CDS_TempItemPedido;
    if (!t.isActive() || t.isEmpty())
        return;
    if (numero(t, "QUANTIDADE") > 0 && numero(t, "VALOR_UNITARIO_TABELA") > 0)
        incluiItem(t, campanhaDoCabecalho(), false);
    gravaSequencialItem(numero(t, "SEQUENCIAL_PRODUTO"), numero(m_dm.CDS_Pedido, "SEQUENCIAL_PEDIDO"));
}

// Writes the temporary items to the order in two passes. With three rows, a rule that refuses the
// third does so before the first has reached the order table. The cursor ends on the first row.
void InsercaoItens::InsereItemPedido()
{
    DataSet &t = m_dm.CDS_TempItemPedido;
    if (!t.isActive() || t.isEmpty())
        return;
    // Every row passes the item rules again before any is written.
    for (t.first(); !t.eof(); t.next()) {
        // The row is put into edit without changing a value, just so that its post runs the rules.
        if (!t.isEditing())
            t.edit();
        t.post();
    }
    const double pedido = numero(m_dm.CDS_Pedido, "SEQUENCIAL_PEDIDO");
    for (t.first(); !t.eof(); t.next()) {
        if (numero(t, "QUANTIDADE") > 0 && numero(t, "VALOR_UNITARIO_TABELA") > 0)
            incluiItem(t, numero(t, "ID_CAMPANHA_FIFO"), true);
        gravaSequencialItem(numero(t, "SEQUENCIAL_PRODUTO"), pedido);
    }
    t.first();
}

// Copies the order item's number to the temporary row. If the order does not hold the product, the
// temporary row stays as it is. The open dataset shows the number only after being reopened.
void InsercaoItens::gravaSequencialItem(double sequencialProduto, double sequencialPedido)
{
    data::Query q(m_dm.connection(), SqlSequencialItem);
    q.bind(s("SEQUENCIAL_PEDIDO"), sequencialPedido);
    q.bind(s("SEQUENCIAL_PRODUTO"), sequencialProduto);
    q.exec();
    if (q.rowCount() == 0)
        return;
    data::Query grava(m_dm.connection(), SqlGravaSequencialItem);
    grava.bind(s("SEQUENCIAL_ITEM_PEDIDO"), q.scalar());
    grava.bind(s("SEQUENCIAL_PRODUTO"), sequencialProduto);
    grava.exec();
}

// Deletes the current item after confirmation, then clears its list row and reloads the item set.
// Any answer other than Yes leaves things as they are.
void InsercaoItens::b_excluiClick()
{
    DataSet *item = m_dm.CDS_Item;
    if (!item || !item->isActive() || item->isEmpty())
        return;
    const Dialogs::Button resposta =
        Dialogs::instance().message(Dialogs::Kind::Warning, PerguntaExcluir, QStringLiteral(".:Aviso:."),
                                    Dialogs::Buttons(Dialogs::Button::Yes) | Dialogs::Button::No,
                                    Dialogs::Button::No, true);
    if (resposta != Dialogs::Button::Yes)
        return;
    // Read now, because these values are still needed after the row has been deleted.
    const QVariant produto = item->field(s("SEQUENCIAL_PRODUTO")).value();
    const QString codigo = item->field(s("CODIGO_PRODUTO")).asString();
    try {
        // Both deletes share a transaction, so the temporary item cannot disappear while the order
        // keeps its own, or the reverse.
        m_dm.connection().atomically([&] {
            data::Query temp(m_dm.connection(), SqlExcluiItemTemporario);
            temp.bind(s("SEQUENCIAL_PRODUTO"), produto);
            temp.exec();
            data::Query pedido(m_dm.connection(), SqlExcluiItemPedido);
            pedido.bind(s("SEQUENCIAL_PEDIDO"), m_dm.CDS_Pedido.field(s("SEQUENCIAL_PEDIDO")).value());
            pedido.bind(s("SEQUENCIAL_PRODUTO"), produto);
            pedido.exec();
        });
    } catch (const std::exception &e) {
        Dialogs::error(TDMTelemarketing::mensagemErro(e));
        // Returning here keeps the list and the item set as they were, matching the failed delete.
        return;
    }
    chama(atualizaLimiteCredito);

    DataSet &lista = m_dm.CDS_ConsultaPrecos;
    if (lista.isActive()) {
        // The product may be hidden by the current filter, and its row must be cleared all the
        // same.
        semFiltro(lista, [&] {
            if (lista.locate(s("CODIGO_PRODUTO"), codigo, DataSet::LocateOption::CaseInsensitive)) {
                lista.edit();
                for (const char *c : {"QUANTIDADE", "VALOR_TOTAL", "VALOR_UNITARIO"})
                    lista.field(s(c)).setValue(QVariant());
                lista.post();
            }
        });
    }

    item->close();
    item->open();
    // Once the last item is gone, liberaCabecalho runs unless an order is being edited; the
    // order's items are read again in both cases.
    if (item->isEmpty()) {
        if (!edicao())
            chama(liberaCabecalho);
        reabreItensPedido();
    }
    // Runs after the list row was cleared, since quantity and price may decide which rows the
    // filter shows.
    chama(refazFiltroLista);
    if (m_dm.CDS_TempItemPedido.isActive() && !m_dm.CDS_TempItemPedido.isEmpty())
        chama(ItemPreenchePrecoMinimo);
}

// Copies the stored items of an order being edited into the price list, so that its rows show
// quantity, price and note. Does nothing outside editing; with the list closed, only the order's
// items are reloaded.
void InsercaoItens::carregaItensPedidoEdicao()
{
    if (!edicao())
        return;
    reabreItensPedido();
    DataSet &itens = m_dm.CDS_ItemPedidoEdicao;
    DataSet &lista = m_dm.CDS_ConsultaPrecos;
    if (!lista.isActive())
        return;
    semFiltro(lista, [&] {
        for (itens.first(); !itens.eof(); itens.next()) {
            // An item whose product is not in the loaded list is passed over: with items 10 and 20
            // and a list holding only 10, just that row is filled.
            if (!lista.locate(s("SEQUENCIAL_PRODUTO"), itens.field(s("SEQUENCIAL_PRODUTO")).value()))
                continue;
            lista.edit();
            // Both sets must have these columns under the same names.
            for (const char *c : ColunasItemLista)
                lista.field(s(c)).setValue(itens.field(s(c)).value());
            lista.post();
        }
        itens.first();
    });
}

} // namespace orvex::sales
