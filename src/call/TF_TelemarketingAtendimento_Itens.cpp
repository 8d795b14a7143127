// The item rules on the call screen: the screen's data module hands its item
// events to the rule object first, then to the screen; the screen only
// answers what the rules ask of its widgets.
#include "TF_TelemarketingAtendimento.h"

#include "data/DataSet.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"
#include "sales/module/TDMTelemarketing.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>

namespace orvex::call {

void TF_TelemarketingAtendimento::instalaRegrasItens()
{
    m_regrasItens = std::make_unique<sales::RegrasItemPedido>(*m_dm, m_contexto.codigoEmpresa, m_dm->owner());
    sales::RegrasItemPedido &regras = *m_regrasItens;
    regras.vExibirQtdeNegociadaMixProduto = [this] { return m_carga && m_carga->vExibirQtdeNegociadaMixProduto; };
    regras.focaValorUnitario = [this] {
        QTableView *view = grdItemPedidoDBTableView1->view();
        const data::DataSet *itens = grdItemPedidoDBTableView1->dataSet();
        const int coluna = grdItemPedidoDBTableView1->columnOf(QStringLiteral("VALOR_UNITARIO"));
        if (!view || !view->model() || !itens || coluna < 0)
            return;
        view->setFocus();
        const int linha = itens->recNo();
        if (linha >= 0)
            view->setCurrentIndex(view->model()->index(linha, coluna));
    };
    regras.aplicaBloqueioCabecalho = [this](const sales::BloqueioCabecalho &b) {
        DBLookupComboBox1->setEnabled(b.condicao);
        DBLookupTabelaPreco->setEnabled(b.tabela);
        DBLookupComboBoxSelecionaAgente->setEnabled(b.agente);
        DBLookupComboBox3->setEnabled(b.categoria);
    };
    regras.habilitaBotoesItem = [this](bool habilitados) {
        b_edita->setEnabled(habilitados);
        b_exclui->setEnabled(habilitados);
    };
    m_dm->setOwner(m_regrasItens.get());
}

} // namespace orvex::call
