#pragma once

#include "sales/module/TelemarketingOwner.h"

namespace orvex::data {
class Connection;
}

namespace orvex::sales {

// The order-category check of the start of a call, as a rule object: it
// creates a short-lived telemarketing data module, installs itself as its
// owner (a creator that is neither the call screen nor the customer profile:
// it receives none of their events), sets the shared module reference while
// the module lives, and asks the module for the categories available.
// The desk's start of a call uses it; nothing here needs a window.
class CategoriasAtendimento : public TelemarketingOwner {
public:
    explicit CategoriasAtendimento(data::Connection &connection);

    Kind ownerKind() const override { return Kind::Outro; }

    // The first order category available to the client with this agent in
    // the company; 0 after the module's warning when none qualifies. Throws
    // DatabaseError when the temporary items cannot be emptied.
    double buscaCategoriasPedido(double codigoEmpresa, double codigoRepresentante, double codigoCliente);

private:
    data::Connection &m_connection;
};

} // namespace orvex::sales
