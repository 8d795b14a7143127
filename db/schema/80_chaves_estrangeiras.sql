-- Foreign keys between the subsystems, declared once every table exists.
-- Only relationships that always hold are enforced: codes that the desk may
-- leave at 0 (price table, payment condition, charge kind, agent of an order
-- header) and the order of an item (stored before its header) are not.

-- Core and companies
ALTER TABLE orvex.usuario_empresa ADD FOREIGN KEY (codigo_empresa) REFERENCES orvex_fis.empresa;

-- Materials
ALTER TABLE orvex_mat.historico_bloqueio_material ADD FOREIGN KEY (codigo_material) REFERENCES orvex_mat.material;
ALTER TABLE orvex_mat.almoxarifado ADD FOREIGN KEY (codigo_empresa) REFERENCES orvex_fis.empresa;
ALTER TABLE orvex_mat.saldo_estoque ADD FOREIGN KEY (codigo_almoxarifado) REFERENCES orvex_mat.almoxarifado;
ALTER TABLE orvex_mat.saldo_estoque ADD FOREIGN KEY (sequencial_produto) REFERENCES orvex_ven.produto;
ALTER TABLE orvex_mat.integracao_recurso ADD FOREIGN KEY (id_integracao_api) REFERENCES orvex_mat.integracao_api;
ALTER TABLE orvex_mat.integracao_log ADD FOREIGN KEY (id_integracao_recurso) REFERENCES orvex_mat.integracao_recurso;

-- Staff
ALTER TABLE orvex_rh.funcionario ADD FOREIGN KEY (id_entidade) REFERENCES orvex_ven.entidade;

-- Entities
ALTER TABLE orvex_ven.telefone_entidade ADD FOREIGN KEY (id_entidade) REFERENCES orvex_ven.entidade ON DELETE CASCADE;
ALTER TABLE orvex_ven.item_setup_entidade ADD FOREIGN KEY (id_setup_entidade) REFERENCES orvex_ven.setup_entidade ON DELETE CASCADE;
ALTER TABLE orvex_ven.item_setup_entidade ADD FOREIGN KEY (id_tipo_entidade) REFERENCES orvex_ven.tipo_entidade;

-- Finance and clients
ALTER TABLE orvex_fin.cep ADD FOREIGN KEY (codigo_cidade) REFERENCES orvex_fin.cidade;
ALTER TABLE orvex_fin.situacao_cliente_condicao ADD FOREIGN KEY (sequencial_situacao_cliente) REFERENCES orvex_fin.situacao_cliente ON DELETE CASCADE;
ALTER TABLE orvex_fin.situacao_cliente_condicao ADD FOREIGN KEY (sequencial_condicao_pagamento) REFERENCES orvex_ven.condicao_pagamento ON DELETE CASCADE;
ALTER TABLE orvex_fin.representante ADD FOREIGN KEY (id_entidade) REFERENCES orvex_ven.entidade;
ALTER TABLE orvex_fin.representante ADD FOREIGN KEY (id_tipo_comissao) REFERENCES orvex_fin.tipo_comissao;
ALTER TABLE orvex_fin.cliente ADD FOREIGN KEY (id_entidade) REFERENCES orvex_ven.entidade;
ALTER TABLE orvex_fin.cliente ADD FOREIGN KEY (codigo_situacao) REFERENCES orvex_fin.situacao_cliente (codigo_situacao);
ALTER TABLE orvex_fin.cliente_representante ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente ON DELETE CASCADE;
ALTER TABLE orvex_fin.cliente_representante ADD FOREIGN KEY (codigo_representante) REFERENCES orvex_fin.representante ON DELETE CASCADE;
ALTER TABLE orvex_fin.cliente_tabela_preco ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente ON DELETE CASCADE;
ALTER TABLE orvex_fin.cliente_tabela_preco ADD FOREIGN KEY (sequencial_tabela_preco) REFERENCES orvex_ven.tabela_preco ON DELETE CASCADE;
ALTER TABLE orvex_fin.cliente_secao_comercial ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente ON DELETE CASCADE;
ALTER TABLE orvex_fin.cliente_secao_comercial ADD FOREIGN KEY (id_secao_comercial) REFERENCES orvex_ven.secao_comercial;
ALTER TABLE orvex_fin.especie_cobranca_cliente ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente ON DELETE CASCADE;
ALTER TABLE orvex_fin.especie_cobranca_cliente ADD FOREIGN KEY (id_especie_cobranca) REFERENCES orvex_fin.especie_cobranca;
ALTER TABLE orvex_fin.especie_cobranca_repres ADD FOREIGN KEY (codigo_representante) REFERENCES orvex_fin.representante ON DELETE CASCADE;
ALTER TABLE orvex_fin.especie_cobranca_repres ADD FOREIGN KEY (id_especie_cobranca) REFERENCES orvex_fin.especie_cobranca;
ALTER TABLE orvex_fin.historico_bloqueio_cliente ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente ON DELETE CASCADE;
ALTER TABLE orvex_fin.local_entrega ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente ON DELETE CASCADE;
ALTER TABLE orvex_fin.anexo_cliente ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente ON DELETE CASCADE;
ALTER TABLE orvex_fin.limite_solicitacao ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente ON DELETE CASCADE;
ALTER TABLE orvex_fin.titulo_receber ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente;
ALTER TABLE orvex_fin.titulo_receber ADD FOREIGN KEY (codigo_empresa) REFERENCES orvex_fis.empresa;
ALTER TABLE orvex_fin.relacionamento_titulo_receber ADD FOREIGN KEY (sequencial_titulo_receber) REFERENCES orvex_fin.titulo_receber ON DELETE CASCADE;
ALTER TABLE orvex_fin.cheque_pre ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente;
ALTER TABLE orvex_fin.cheque_pre ADD FOREIGN KEY (codigo_empresa) REFERENCES orvex_fis.empresa;
ALTER TABLE orvex_fin.devolucao_cheque_pre ADD FOREIGN KEY (sequencial_cheque_pre) REFERENCES orvex_fin.cheque_pre ON DELETE CASCADE;

-- Products and prices
ALTER TABLE orvex_ven.linha_representante ADD FOREIGN KEY (sequencial_linha) REFERENCES orvex_ven.linha ON DELETE CASCADE;
ALTER TABLE orvex_ven.linha_representante ADD FOREIGN KEY (codigo_representante) REFERENCES orvex_fin.representante ON DELETE CASCADE;
ALTER TABLE orvex_ven.produto ADD FOREIGN KEY (sequencial_linha) REFERENCES orvex_ven.linha;
ALTER TABLE orvex_ven.produto ADD FOREIGN KEY (codigo_material) REFERENCES orvex_mat.material;
ALTER TABLE orvex_ven.parcela_condicao ADD FOREIGN KEY (sequencial_condicao_pagamento) REFERENCES orvex_ven.condicao_pagamento ON DELETE CASCADE;
ALTER TABLE orvex_ven.tabela_preco_representante ADD FOREIGN KEY (sequencial_tabela_preco) REFERENCES orvex_ven.tabela_preco ON DELETE CASCADE;
ALTER TABLE orvex_ven.tabela_preco_representante ADD FOREIGN KEY (codigo_representante) REFERENCES orvex_fin.representante ON DELETE CASCADE;
ALTER TABLE orvex_ven.ocorrencia_tabela_preco ADD FOREIGN KEY (sequencial_tabela_preco) REFERENCES orvex_ven.tabela_preco ON DELETE CASCADE;
ALTER TABLE orvex_ven.tabela_preco_condicao ADD FOREIGN KEY (sequencial_tabela_preco) REFERENCES orvex_ven.tabela_preco ON DELETE CASCADE;
ALTER TABLE orvex_ven.tabela_preco_condicao ADD FOREIGN KEY (sequencial_condicao_pagamento) REFERENCES orvex_ven.condicao_pagamento;
ALTER TABLE orvex_ven.item_preco ADD FOREIGN KEY (sequencial_tabela_preco) REFERENCES orvex_ven.tabela_preco ON DELETE CASCADE;
ALTER TABLE orvex_ven.item_preco ADD FOREIGN KEY (sequencial_produto) REFERENCES orvex_ven.produto;
ALTER TABLE orvex_ven.campanha_fifo ADD FOREIGN KEY (id_faixa_fifo) REFERENCES orvex_ven.faixa_fifo;
ALTER TABLE orvex_ven.campanha_fifo_representante ADD FOREIGN KEY (id_campanha_fifo) REFERENCES orvex_ven.campanha_fifo ON DELETE CASCADE;
ALTER TABLE orvex_ven.campanha_fifo_tabela_preco ADD FOREIGN KEY (id_campanha_fifo) REFERENCES orvex_ven.campanha_fifo ON DELETE CASCADE;
ALTER TABLE orvex_ven.campanha_fifo_tabela_preco ADD FOREIGN KEY (sequencial_tabela_preco) REFERENCES orvex_ven.tabela_preco ON DELETE CASCADE;
ALTER TABLE orvex_ven.campanha_fifo_produto ADD FOREIGN KEY (id_campanha_fifo) REFERENCES orvex_ven.campanha_fifo ON DELETE CASCADE;
ALTER TABLE orvex_ven.campanha_fifo_produto ADD FOREIGN KEY (sequencial_produto) REFERENCES orvex_ven.produto;
ALTER TABLE orvex_ven.promocao_representante ADD FOREIGN KEY (id_promocao) REFERENCES orvex_ven.promocao ON DELETE CASCADE;
ALTER TABLE orvex_ven.item_promocao ADD FOREIGN KEY (id_promocao) REFERENCES orvex_ven.promocao ON DELETE CASCADE;
ALTER TABLE orvex_ven.item_promocao ADD FOREIGN KEY (sequencial_produto) REFERENCES orvex_ven.produto;

-- Sales
ALTER TABLE orvex_ven.parametros ADD FOREIGN KEY (codigo_empresa) REFERENCES orvex_fis.empresa;
ALTER TABLE orvex_ven.categoria_pedido_empresa ADD FOREIGN KEY (sequencial_categoria_pedido) REFERENCES orvex_ven.categoria_pedido ON DELETE CASCADE;
ALTER TABLE orvex_ven.categoria_pedido_empresa ADD FOREIGN KEY (codigo_empresa) REFERENCES orvex_fis.empresa ON DELETE CASCADE;
ALTER TABLE orvex_ven.categoria_pedido_representante ADD FOREIGN KEY (sequencial_categoria_pedido) REFERENCES orvex_ven.categoria_pedido ON DELETE CASCADE;
ALTER TABLE orvex_ven.categoria_pedido_representante ADD FOREIGN KEY (codigo_representante) REFERENCES orvex_fin.representante ON DELETE CASCADE;
ALTER TABLE orvex_ven.categoria_pedido_cliente ADD FOREIGN KEY (sequencial_categoria_pedido) REFERENCES orvex_ven.categoria_pedido ON DELETE CASCADE;
ALTER TABLE orvex_ven.categoria_pedido_cliente ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente ON DELETE CASCADE;
ALTER TABLE orvex_ven.item_grupo_icms ADD FOREIGN KEY (sequencial_categoria_pedido) REFERENCES orvex_ven.categoria_pedido ON DELETE CASCADE;
ALTER TABLE orvex_ven.pedido ADD FOREIGN KEY (codigo_empresa) REFERENCES orvex_fis.empresa;
ALTER TABLE orvex_ven.pedido ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente;
ALTER TABLE orvex_ven.item_pedido ADD FOREIGN KEY (sequencial_produto) REFERENCES orvex_ven.produto;
-- An item belongs to a stored order: the call stores its header at the first item.
ALTER TABLE orvex_ven.item_pedido ADD FOREIGN KEY (sequencial_pedido) REFERENCES orvex_ven.pedido DEFERRABLE;
ALTER TABLE orvex_ven.item_pedido_lote ADD FOREIGN KEY (sequencial_item_pedido) REFERENCES orvex_ven.item_pedido ON DELETE CASCADE;
ALTER TABLE orvex_ven.pedido_distribuicao_rede ADD FOREIGN KEY (sequencial_item_pedido) REFERENCES orvex_ven.item_pedido ON DELETE CASCADE;
ALTER TABLE orvex_ven.nota_saida ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente;
ALTER TABLE orvex_ven.nota_saida ADD FOREIGN KEY (codigo_empresa) REFERENCES orvex_fis.empresa;
ALTER TABLE orvex_ven.item_nota_saida ADD FOREIGN KEY (sequencial_nota_saida) REFERENCES orvex_ven.nota_saida ON DELETE CASCADE;
ALTER TABLE orvex_ven.item_nota_saida ADD FOREIGN KEY (sequencial_produto) REFERENCES orvex_ven.produto;
ALTER TABLE orvex_ven.boletim_ocorrencia_dev ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente;
ALTER TABLE orvex_ven.boletim_ocorrencia_dev ADD FOREIGN KEY (id_motivo_devolucao) REFERENCES orvex_ven.motivo_devolucao;
ALTER TABLE orvex_ven.item_boletim_ocorrencia_dev ADD FOREIGN KEY (id_boletim_ocorrencia_dev) REFERENCES orvex_ven.boletim_ocorrencia_dev ON DELETE CASCADE;
ALTER TABLE orvex_ven.item_boletim_ocorrencia_dev ADD FOREIGN KEY (sequencial_produto) REFERENCES orvex_ven.produto;

-- Call center
ALTER TABLE orvex_crm.parametro_callcenter ADD FOREIGN KEY (codigo_empresa) REFERENCES orvex_fis.empresa;
ALTER TABLE orvex_crm.cliente_callcenter ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente ON DELETE CASCADE;
ALTER TABLE orvex_crm.agenda_callcenter ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente;
ALTER TABLE orvex_crm.agenda_callcenter ADD FOREIGN KEY (id_tipo_ocorrencia) REFERENCES orvex_crm.tipo_ocorrencia;
ALTER TABLE orvex_crm.atendimento_callcenter ADD FOREIGN KEY (codigo_cliente) REFERENCES orvex_fin.cliente;
ALTER TABLE orvex_crm.atendimento_callcenter ADD FOREIGN KEY (id_agenda_callcenter) REFERENCES orvex_crm.agenda_callcenter;
ALTER TABLE orvex_crm.historico_ocorrencia ADD FOREIGN KEY (id_atendimento_callcenter) REFERENCES orvex_crm.atendimento_callcenter ON DELETE CASCADE;
ALTER TABLE orvex_crm.historico_ocorrencia ADD FOREIGN KEY (id_tipo_ocorrencia) REFERENCES orvex_crm.tipo_ocorrencia;
