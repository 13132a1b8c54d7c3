#pragma once

#include <QTableWidget>

#include "platform/regional_settings.h"
#include "report/run_records.h"

namespace quorvel {

// The ten most expensive calls of an analysis run, dearest first (of calls that cost the same,
// the earlier), with their date, start, end and price as `quorvel-report --top 10` lists them.
class TopCallsTable : public QTableWidget {
    Q_OBJECT

public:
    static constexpr std::size_t kShownCalls = 10;

    explicit TopCallsTable(QWidget* parent);

    // Shows what `records` holds now.
    void Show(const RunRecords& records, const RegionalSettings& regional);
};

}  // namespace quorvel
