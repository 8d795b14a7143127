#pragma once

#include "framework/TCF_Single_Form7.h"
#include "sales/schedule/AgendamentoTelemarketing.h"

#include <array>

namespace orvex {
class ActionButton;
class DBCheckBox;
class DBTimeEdit;
} // namespace orvex

namespace orvex::schedule {

// "Dia de Compra do Cliente": the client's buying days and their times.
class TF_TelemarketingDiaCompra : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingDiaCompra(QWidget *parent = nullptr);
    ~TF_TelemarketingDiaCompra() override;

    // Shows the client's buying days modally; true when they were saved.
    bool setarDiaCompra(double codigoCliente);

    sales::DiaCompraCliente regras;
    data::DataSet &CDS_DiaCompra;
    bool &alterado;

    ActionButton *B_Gravar;
    ActionButton *B_Cancelar;
    std::array<DBCheckBox *, 6> ckbDias{};      // Monday ... Saturday
    std::array<DBTimeEdit *, 6> edtHorarios{};
};

} // namespace orvex::schedule
