// The desk's "&Minhas Vendas" tab: its panel, handed what it needs of the desk.
#include "PainelMinhasVendas.h"
#include "TF_Telemarketing.h"
#include "db/SharedRoutines.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace orvex::desk {

void TF_Telemarketing::criaMinhasVendas()
{
    auto *layout = new QVBoxLayout(TabMinhasVendas);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlMinhasVendas = new PainelMinhasVendas(TabMinhasVendas);
    layout->addWidget(pnlMinhasVendas);
    pnlMinhasVendas->hoje = [this] { return dataAtual.isValid() ? dataAtual : db::DataHoraServidor().date(); };
    pnlMinhasVendas->empresaInicial = [this] { return empresaSelecionada(); };
    pnlMinhasVendas->abaAtiva = [this] { return PageControl1->currentWidget() == TabMinhasVendas; };
}

} // namespace orvex::desk
