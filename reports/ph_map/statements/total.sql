SELECT /*PRG#8431*/
       case when status = 'NE' then 'OM' else status end status,
       decode(status, 'EX', 'Número de Carcaças Aprovadas:', 'Número de Carcaças Reprovadas:') situacao,
       quantidade,
       SUM(quantidade) over() qtde_total
  FROM (
SELECT t.status,
       count(t.banda) quantidade
  FROM(
SELECT
       DISTINCT x.*
 FROM(
SELECT i.Id_Historico_Abertura_Camara,
       to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||i.banda lote_seq_banda,
       d.numero_dia,
       i.valor_ph,
       DECODE(:ID_DESTINO_ABATE,0,I.RESULTADO_CLASSIFICACAO, ZUNTA_PEC.RESULTADO_CLASSIFICACAO_PH(I.ID_HIST_ABERTURA_CAMARA_ITEM ,:ID_DESTINO_ABATE)) status,
       i.banda
  FROM zunta_pec.historico_abertura_camara_item i,
       zunta_pec.registro_abate r,
       zunta_pec.lote_abate l,
       zunta_pec.dia d
 WHERE i.id_registro_abate = r.id_registro_abate
   AND r.id_lote_abate = l.id_lote_abate
   AND r.id_dia = d.id_dia (+)
   AND i.Id_Historico_Abertura_Camara = :Id_Historico_Abertura_Camara
      )x,
       zunta_pec.historico_abertura_camara h
 WHERE h.Id_Historico_Abertura_Camara = nvl(x.Id_Historico_Abertura_Camara,h.Id_Historico_Abertura_Camara)
   and h.id_camara = :id_camara
)t
 GROUP BY t.status
)
