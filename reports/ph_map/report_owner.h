#pragma once
// What the pH registration map reads from whoever runs it while its pages are produced: the
// situation index, the destination switch and whether the emission date is printed. The selection
// screen answers from its controls (the radio group, the destination radio button and list, its
// ImprimiDataEmissao field); phmap-render answers from its command-line options. The report asks
// again at every band that needs a value, so an owner must keep the answers steady while a run is
// in progress (the screen does, because its preview is modal).
//
// The owner outlives the report's runs; the report never takes ownership of it.
#include <QString>

namespace phmap {

class ReportOwner {
public:
    virtual ~ReportOwner() = default;

    /// Situation index: 0 "Conforme", 1 "Não Conforme", 2 "Todas".
    virtual int situationIndex() const = 0;
    /// Destination switch: 0 when the status is judged by origin ("Procedência"), otherwise the
    /// chosen destination's ID_DESTINO_ABATE.
    virtual double destinationSwitch() const = 0;
    /// ImprimiDataEmissao: print "Emissão:" and the print date in the page footer.
    virtual bool imprimiDataEmissao() const = 0;
};

} // namespace phmap
