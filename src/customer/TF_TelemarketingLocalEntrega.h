#pragma once

#include "framework/TCF_DetailGrid7.h"

namespace orvex {
class DBEdit;
class TmvPesquisa;
namespace data {
class DataSet;
}
} // namespace orvex

namespace orvex::customer {

// "Local de Entrega": one delivery place of the client, the detail window
// of the details window's place controller, which creates it on first use,
// shows it modally and saves through its close question. Every field is
// upper case; the CEP and UF have their search buttons.
class TF_TelemarketingLocalEntrega : public TCF_DetailGrid7 {
    Q_OBJECT
public:
    TF_TelemarketingLocalEntrega(data::DataSet &CDS_LocalEntrega, QWidget *parent = nullptr);

    data::DataSet &CDS_LocalEntrega;

    // ---- Components
    DBEdit *DBE_CodigoLocal, *DBE_CEP, *DBE_Endereco, *DBE_Bairro, *DBE_Cidade, *DBE_UF, *DBE_Telefone,
        *DBE_CodigoCidade, *DBE_CNPJCobranca, *DBE_InscricaoEstadual, *DBE_NumeroMatricula, *DBE_Itinerario;
    TmvPesquisa *btnPesquisaCep, *btnPesquisaUf;
};

} // namespace orvex::customer
