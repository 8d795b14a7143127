#pragma once

#include "EdicoesItem.h"
#include "framework/TCF_DetailGrid7.h"
#include "sales/order/DetalhesItemPedido.h"

#include <QString>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace orvex {
class DBEdit;
class DBLabel;
class TmvPesquisa;
}

namespace orvex::data {
class Connection;
class DataSet;
}

namespace orvex::order {

// "Detalhes Itens": one order item entered on a row of a dataset its opener
// hands it (the call screen's product list row, or the order editor's).
// The opener sets the row, its column names and the header values, shows
// the dialog modally and reads `gravar` afterwards. The values are decided
// by sales::DetalhesItemPedido and the functions beside it.
class TF_TelemarketingPedidoItem : public TCF_DetailGrid7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingPedidoItem(data::Connection &connection, QWidget *parent = nullptr);
    ~TF_TelemarketingPedidoItem() override;

    // Set by the opener before showing.
    data::DataSet *DS_TempItem = nullptr;
    QString FieldCodigoProduto = QStringLiteral("CODIGO_PRODUTO");
    QString FieldDescricao = QStringLiteral("DESCRICAO");
    QString FieldTipoMedida = QStringLiteral("UNIDADE_MEDIDA_PEDIDO");
    QString FieldQuantidade = QStringLiteral("QUANTIDADE");
    QString FieldValorUnitario = QStringLiteral("VALOR_UNITARIO");
    QString FieldValorTotal = QStringLiteral("VALOR_TOTAL");
    QString FieldUnidadeEstoque = QStringLiteral("QTDE_DISPONIVEL_PRODUCAO");
    QString FieldPesoEstoque = QStringLiteral("PESO_DISPONIVEL_PRODUCAO");
    QString FieldObservacoes = QStringLiteral("OBSERVACAO_ITEM");
    sales::CabecalhoItem cabecalho;
    // The campaign of the opener's campaign list, for rows without ID_CAMPANHA_FIFO.
    double idCampanhaFifo = 0;
    // The order's stored items while an order is altered ("Edit"); a unit
    // kind click names the kind on its row being edited.
    data::DataSet *CDS_ItemPedidoEdicao = nullptr;
    // Makes the product of a typed code the current row of DS_TempItem,
    // showing it in the list when the list's filter hid it; false when the
    // list does not hold the product. Without it, a plain locate.
    std::function<bool(const QString &codigoProduto)> localizaProduto;
    // Runs after the dialog closed (the opener refreshes its minimum-price marks).
    std::function<void()> ItemPreenchePrecoMinimo;
    // The code entry is typed into and searched ("Incluir") or read-only.
    void setCodigoEditavel(bool editavel);

    // The agent confirmed: true only after a confirm that passed closed the dialog.
    bool gravar = false;
    double FPesoMedio = 0;
    double FQuantidadeOLD = 0;
    double FValorUnitarioMinimo() const { return m_regras.FValorUnitarioMinimo; }

    sales::DetalhesItemPedido &regras() { return m_regras; }

    // Handlers, public for the opener and tests.
    void calculaTotalItem();
    double calculaPrecoItem();
    void AtualizarEstoqueVendas();
    void B_GravaClick();
    void B_SairClick();
    void edtQuantidadeEnter();
    void edtQuantidadeExit();
    void edtValorUnitarioExit();
    void edtCodigoProdutoExit();
    void edtObservacaoExit();
    void rgTipoMedidaClick(const QString &tipoMedida);
    void rgTipoMedidaExit();

    // Components.
    QLineEdit *edtCodigoProduto;
    TmvPesquisa *btnPesquisaProduto;
    DBLabel *lblDescricao;
    QGroupBox *rgTipoMedida;
    QRadioButton *rbUnidade, *rbQuilos;
    NumeroItem *edtQuantidade, *edtValorUnitario;
    DBEdit *edtValorTotal;
    EdicaoItem *edtObservacao;
    QLabel *lblPesoMedio;
    QGroupBox *GroupEstoqueVendas;
    DBEdit *edtQtdeUnidade, *edtQtdePeso;

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent *event) override;

private:
    void FormClose(CloseAction &acao);
    QString tipoMedida() const;
    double valorLinha(const QString &campo) const;
    bool linhaTem(const QString &campo) const;
    void poeLinhaEmEdicao();
    void vinculaControles();

    sales::DetalhesItemPedido m_regras;
    bool m_confirmado = false;
};

} // namespace orvex::order
