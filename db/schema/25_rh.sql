-- Staff: employees with their login and per-user permissions of the sales desk.

CREATE TABLE orvex_rh.funcionario (
  codigo_funcionario           numeric(10,0) PRIMARY KEY,
  nome                         varchar(100)  NOT NULL,
  username                     varchar(30)   UNIQUE,        -- database login, upper case
  id_entidade                  numeric(15,0),               -- the employee's entity (shared with his agent record)
  ativo                        numeric(1,0)  NOT NULL DEFAULT 1,
  permite_reabrir_pedido       numeric(1,0)  NOT NULL DEFAULT 0,
  permite_liberar_preco_venda  numeric(1,0)  NOT NULL DEFAULT 0,
  visualiza_frete_pedido       numeric(1,0)  NOT NULL DEFAULT 0,
  cancelar_pedido              numeric(1,0)  NOT NULL DEFAULT 0
);
CREATE INDEX funcionario_entidade_ix ON orvex_rh.funcionario (id_entidade);
