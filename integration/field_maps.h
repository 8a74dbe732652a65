#pragma once
// The eight column-to-JSON field maps of the ECOTRACE traceability integration. Each tells, for
// one kind of message, which query result column feeds which JSON field and as what type.
//
// They are built when the library is loaded, before any export can run, by a load hook in
// field_maps.cpp, and freed when it is unloaded; between the two they never change, so any code
// of the module may read them by position or by key. The same column can mean different fields
// in different maps ("DATA_ABATE" is "dt_abate" in one and "in_dt_abate" in others), so a lookup
// always names its map.
#include "integration/field_map.h"

namespace phmap {

// In the order they are built. The load and unload hooks own the lists; these variables only
// point at them, and are null before the build and after the release.
extern const integration::FieldMap* MapaEscalaAbate;
extern const integration::FieldMap* MapaNotaFiscalProdutor;
extern const integration::FieldMap* MapaClassificacaoCarcaca;
extern const integration::FieldMap* MapaPesoCarcacaLote;
extern const integration::FieldMap* MapaPesoCarcaca;
extern const integration::FieldMap* MapaCarcacaLote;
extern const integration::FieldMap* MapaFornecedorLote;
extern const integration::FieldMap* MapaLadoCarcaca;

} // namespace phmap

namespace phmap::integration {

/// Builds the eight maps in order. The load hook calls it; calling it again while the maps
/// exist changes nothing, so the module's own start-up may call it too.
void buildFieldMaps();

/// Frees every map that exists: each map's entries first to last, then its variable is cleared
/// and its list freed. The unload hook calls it; a second call changes nothing.
void releaseFieldMaps();

} // namespace phmap::integration
