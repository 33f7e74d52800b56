#pragma once
// The layout of a property report: its header records and the fixed columns of its lines, in
// the record format notation, shared by the console report and helium-props.

#include <string_view>

namespace helium::recordio::layout {

inline constexpr std::string_view metricHeaderNamesFormat =
    R"fmt((3X,'P',5X,'T',6X,'DEN',5X,'E',6X,'H',6X,'S',4X,'CV',4X,     'CP',3X,'SOUND',2X,'VISC',2X,'COND',2X,'DIEL'))fmt";
inline constexpr std::string_view engineeringHeaderNamesFormat =
    R"fmt((3X,'P',5X,'T',7X,'DENS',3X,'E',8X,'H',5X,'S',5X,'CV',       4X,'CP',2X,'SOUND',1X,'VISC',2X,'COND',2X,'DIEL'))fmt";
inline constexpr std::string_view metricHeaderUnitsFormat =
    R"fmt((3X,'MPA',3X,'K',6X,'MOL/L',2X,'=== J/MOL ==',2X,'==== ',    'J/MOL-K ===',2X,'M/S',3X,'PA-S',1X,'MW/M-K',2X,'==',/,61X,'E+6'))fmt";
inline constexpr std::string_view engineeringHeaderUnitsFormat =
    R"fmt((3X,'PSIA',2X,'F',7X,'LB/',3X,'==== BTU/ ===',1X,'======',   ' BTU/ =====',2X,'F/S',3X,'LB/',2X,'BTU/',2X,'==',/,17X,'CU FT',  6X,'LB',14X,'LB-F',13X,'FT-S',1X,'FT-HR-F',/,62X,'E+5'))fmt";
inline constexpr std::string_view metricLineFormat =
    R"fmt((F8.3,F7.2,F7.3,2F7.0,F6.1,F5.1,F6.1,F6.0,F6.1,F6.1,F8.5))fmt";
inline constexpr std::string_view engineeringLineFormat =
    R"fmt((F8.1,F7.2,F7.3,2F7.1,3F6.3,F6.0,F5.2,F6.4,F8.5))fmt";

// The line of a state whose density could not be found: P and T, then every other field
// filled with asterisks in its own width.
inline constexpr std::string_view metricFailedLineFormat =
    R"fmt((F8.3,F7.2,'*******','*******','*******','******','*****','******','******','******','******','********'))fmt";
inline constexpr std::string_view engineeringFailedLineFormat =
    R"fmt((F8.1,F7.2,'*******','*******','*******','******','******','******','******','*****','******','********'))fmt";

}  // namespace helium::recordio::layout
