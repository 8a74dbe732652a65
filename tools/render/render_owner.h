#pragma once
// The report's owner as phmap-render plays it: the choices come from the command line instead of
// the selection screen's controls, and stay fixed for the run.
#include "reports/ph_map/report_owner.h"

namespace phmap {

class RenderOwner : public ReportOwner {
public:
    RenderOwner(int situation, double destination, bool imprimiDataEmissao)
        : m_situation(situation), m_destination(destination), m_imprimiDataEmissao(imprimiDataEmissao) {}

    int situationIndex() const override { return m_situation; }
    double destinationSwitch() const override { return m_destination; }
    bool imprimiDataEmissao() const override { return m_imprimiDataEmissao; }

private:
    int m_situation;
    double m_destination;
    bool m_imprimiDataEmissao;
};

} // namespace phmap
