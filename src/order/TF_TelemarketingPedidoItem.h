#pragma once

#include "EdicoesItem.h"
#include "framework/TCF_DetailGrid7.h"
#include "sales/order/DetalhesItemPedido.h"
#include "sales/order/EdicaoItemPedido.h"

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
// the dialog modally and reads `gravar` afterwards. What the edit does to
// the row is sales::EdicaoItemPedido's; the dialog builds and binds its
// controls, hands the rule what they hold and applies what it answers.
class TF_TelemarketingPedidoItem : public TCF_DetailGrid7 {
    Q_OBJECT

    // First: the opener's settings below are the rule's own fields.
    sales::EdicaoItemPedido m_edicao;

public:
    explicit TF_TelemarketingPedidoItem(data::Connection &connection, QWidget *parent = nullptr);
    ~TF_TelemarketingPedidoItem() override;

    // Set by the opener before showing.
    data::DataSet *&DS_TempItem;
    QString &FieldCodigoProduto;
    QString &FieldDescricao;
    QString &FieldTipoMedida;
    QString &FieldQuantidade;
    QString &FieldValorUnitario;
    QString &FieldValorTotal;
    QString &FieldUnidadeEstoque;
    QString &FieldPesoEstoque;
    QString &FieldObservacoes;
    sales::CabecalhoItem &cabecalho;
    // The campaign of the opener's campaign list, for rows without ID_CAMPANHA_FIFO.
    double &idCampanhaFifo;
    // The order's stored items while an order is altered ("Edit"); a unit
    // kind click names the kind on its row being edited.
    data::DataSet *&CDS_ItemPedidoEdicao;
    // Runs after the dialog closed (the opener refreshes its minimum-price marks).
    std::function<void()> ItemPreenchePrecoMinimo;
    // The code entry is typed into and searched ("Incluir") or read-only.
    void setCodigoEditavel(bool editavel);

    // The agent confirmed: true only after a confirm that passed closed the dialog.
    bool gravar = false;
    double &FPesoMedio;
    double &FQuantidadeOLD;
    double FValorUnitarioMinimo() const { return m_edicao.detalhes().FValorUnitarioMinimo; }

    sales::DetalhesItemPedido &regras() { return m_edicao.detalhes(); }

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
    void selecionaTipoMedida(const QString &tipoMedida);
    void vinculaControles();

    bool m_confirmado = false;
};

} // namespace orvex::order
