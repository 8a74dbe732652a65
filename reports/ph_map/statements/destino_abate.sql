select d.id_destino_abate ,
       d.descricao 
  from zunta_pec.destino_abate d
 where d.tipo_destino = 'D' 
 order by d.descricao 
