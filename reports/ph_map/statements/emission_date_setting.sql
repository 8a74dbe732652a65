select data_emissao_relatorio
  from zunta_pec.parametros
  where codigo_empresa = :codigo_empresa
