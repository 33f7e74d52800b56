/*
 * Supplies the wording and column layout for what the dialogue asks and reports; the callers pass
 * these constants to recordio::writeFormatted, with a list of numbers where the text has F or E
 * fields. Numbers are matched to fields by position alone, so a change to a format's fields must
 * be made together with the list at its call. A slash ends a record, while quoted pieces with no
 * slash between them continue the same one. Prompts in metric and engineering pairs are chosen by
 * the unit answer, and the order in which a prompt names its values is the order in which they are
 * read.
 */
#pragma once
// Every text of the dialogue as a record format text, each written once. The texts are laid
// out by the record formatter; the first character of each record is carriage control.

#include <string_view>

namespace helium::dialogue::texts {

// The credits banner: 13 records, each text centred on the title's axis (record column 35).
inline constexpr std::string_view bannerFormat =
    R"fmt((21X,'THIS PROGRAM WAS WRITTEN BY'/' '/19X,'THE HELIUM PROJECT CONTRIBUTORS'/20X,'AN OPEN-SOURCE PROJECT FOR THE'/16X,'THERMODYNAMIC AND TRANSPORT PROPERTIES'/19X,'OF HELIUM-4, WRITTEN AND KEPT UP'/19X,'BY ITS COMMUNITY OF CONTRIBUTORS'/' '/25X,'IT IS DISTRIBUTED BY'/' '/19X,'THE HELIUM PROJECT, AS FREE AND'/25X,'OPEN-SOURCE SOFTWARE'/))fmt";

// The outer parentheses of each raw literal belong to its fmt delimiter and the inner pair to the
// format itself. Being raw, the literals can hold double quotes, as in the questions below,
// without escapes.
inline constexpr std::string_view titleFormat =
    R"fmt((//'     THIS PROGRAM PROVIDES THE THERMODYNAMIC PROPERTIES OF HELIUM',/,'                  FROM 2 TO 1500 K (-456 TO 2240 F)',/'                WITH PRESSURES TO 100 MPA (14503 PSIA)'/))fmt";
// The blanks between two quoted pieces lie outside the quotes and print nothing; the space before
// TEMPERATURE comes from inside the second piece.
inline constexpr std::string_view helpFormat =
    R"fmt((/ ' WHEN THE PROGRAM ASKS FOR A PRESSURE, DENSITY AND'     ' TEMPERATURE,'/ ' ENTER ANY TWO AND A ZERO FOR THE THIRD.'/       ' TO TERMINATE THE PROGRAM ENTER ZERO FOR ALL THREE.'/))fmt";
inline constexpr std::string_view unitQuestionFormat =
    R"fmt((' FOR ENGINEERING UNITS ENTER "0", FOR METRIC ENTER "1"',/))fmt";
inline constexpr std::string_view stateQuestionFormat =
    R"fmt((' FOR SATURATION PROPERTIES ENTER "0", FOR FLUID ENTER '    '"1"',/))fmt";
inline constexpr std::string_view layoutQuestionFormat =
    R"fmt((' FOR A SINGLE POINT ENTER "0", FOR A TABLE ENTER "1"',/))fmt";
inline constexpr std::string_view moreQuestionFormat =
    R"fmt((//' FOR MORE PROPERTIES ENTER 0, TO TERMINATE ENTER 1'))fmt";
inline constexpr std::string_view metricPointPrompt =
    R"fmt((' ENTER PRESSURE(MPA), DENSITY(MOL/L), AND TEMPERATURE(K)'  /))fmt";
inline constexpr std::string_view engineeringPointPrompt =
    R"fmt((' ENTER PRESSURE(PSIA), DENSITY(LB/CU FT), AND TEMPERATURE' '(F)',/))fmt";
inline constexpr std::string_view metricIsobarPrompt =
    R"fmt((' ENTER A PRESSURE(MPA), A STARTING TEMPERATURE(K), A '    'FINAL TEMPERATURE AND A'/' TEMPERATURE INCREMENT'                ' AND IN THAT ORDER, TO RESTART PROGRAM ENTER "0,0,0,0"',/))fmt";
inline constexpr std::string_view engineeringIsobarPrompt =
    R"fmt((' ENTER PRESSURE(PSIA), STARTING TEMPERATURE(F), FINAL '    'TEMPERATURE(F)'/' AND A TEMPERATURE INCREMENT, IN THAT ORDER',/  '  ENTER 0,0,0,0 TO RESTART PROGRAM'/))fmt";
inline constexpr std::string_view phaseQuestionFormat =
    R"fmt((' FOR SATURATED LIQUID ENTER "0", FOR VAPOR ENTER "1"',/))fmt";
inline constexpr std::string_view entryQuestionFormat =
    R"fmt((' TO ENTER WITH TEMPERATURE ENTER "0", FOR PRESSURE "1"',/))fmt";
inline constexpr std::string_view metricSaturationTemperaturePrompt =
    R"fmt((' ENTER A TEMPERATURE(K) ,ENTER 0 FOR RESTART',/))fmt";
// Zero is the signal to leave here, not 0 F: the temperature loop tests it before converting to
// kelvin.
inline constexpr std::string_view engineeringSaturationTemperaturePrompt =
    R"fmt((' ENTER A TEMPERATURE IN DEGREES F, ENTER 0 FOR RESTART',/))fmt";
// Takes the lowest and highest temperature in K, then the same two in degrees F. The Fahrenheit
// fields are one column wider for the minus sign: 2.2 K becomes -455.71, which fills all seven
// columns.
inline constexpr std::string_view saturationTemperatureRangeFormat =
    R"fmt((' FOR SATURATION ',F6.2,' < TEMP < ',F6.2,' K',/,           ' OR ',F7.2,' < TEMP < ',F7.2,' F',/))fmt";
inline constexpr std::string_view metricSaturationPressurePrompt =
    R"fmt((' ENTER A PRESSURE(MPA)  0 RESTARTS PROGRAM',/))fmt";
inline constexpr std::string_view engineeringSaturationPressurePrompt =
    R"fmt((' ENTER A PRESSURE IN LB/SQ IN   0 RESTRATS PROGRAM',/))fmt";
// Takes lowest and highest in MPa, then lowest and highest in psia. F6.5 has room for the point
// and five decimals but no digit before the point, so 0.005 prints as .00500, and a lower limit of
// 1 or more would not fit. In psia that limit is about .72519, which still fits.
inline constexpr std::string_view saturationPressureRangeFormat =
    R"fmt((' YOUR INPUT PRESSURE IS OUTSIDE THE RANGE OF SATURATION'   ' PRESSURES'/' FOR THIS FLUID THE RANGE IS ',F6.5,' TO ',F6.3,   ' MPA,'/' OR ',F6.5,' TO ',F6.3,' PSIA'/'  TRY AGAIN',/))fmt";
// The values are start, final and increment. The increment decides whether the table branch goes
// on: zero or less leaves it, whatever the two temperatures are.
inline constexpr std::string_view metricSaturationTablePrompt =
    R"fmt((' ENTER A STARTING TEMPERATURE, A FINAL TEMPERATURE'       /' AND A TEMPERATURE INCREMENT IN KELVINS AND IN THAT ORDER',/    '  ENTER 0,0,0 TO RESTART PROGRAM'/))fmt";
inline constexpr std::string_view engineeringSaturationTablePrompt =
    R"fmt(('  ENTER A STARTING TEMPERATURE, A FINAL TEMPERATURE'       /' AND A TEMPERATURE INCREMENT, IN DEGREES F AND IN THAT ORDER'/  '  ENTER 0,0,0 TO RESTART'/))fmt";
// Same four figures in the same order as the single-entry temperature message, but with one
// decimal for Fahrenheit.
inline constexpr std::string_view saturationTableRangeFormat =
    R"fmt((' FOR SATURATION,  ',F6.2,' < TEMP < ',F6.2,' K',/,         ,13X,'OR, ',F7.1,' < TEMP < ',F7.1,' F.  TRY AGAIN.',/))fmt";
// The single blank is taken as carriage control, so the result is an empty line; the report writes
// one before its header and one after its last state.
inline constexpr std::string_view blankRecordFormat = R"fmt((' '))fmt";
// Takes the highest pressure in MPa, then in psia. F6.0 rounds to a whole number but keeps the
// decimal point, so 100 prints as "100." after two blanks.
inline constexpr std::string_view pressureRangeFormat =
    R"fmt((' THE INPUT PRESSURE IS OUT OF THE RANGE OF THIS EQUATION '/' THE RANGE FOR THIS EQUATION IS FROM 0 TO ',F6.0,' MPA'         /'                                       OR ',F7.0,' PSIA'))fmt";
// The order is lowest K, highest K, lowest F, highest F, as RangeCheck stores them. The lower
// limits keep two decimals because they are small in kelvin, while the upper ones are rounded to
// whole degrees.
inline constexpr std::string_view temperatureRangeFormat =
    R"fmt((' THE INPUT TEMPERATURE IS OUT OF RANGE'                    /' THE RANGE FOR THIS EQUATION IS  ',F6.2,' K   TO ',F6.0,' K',/, 27X,' OR ',F8.2,' F   TO ',F6.0,' F'))fmt";
// Takes the melting temperature in K and then in F; 10 K, for example, shows as 10.000 and
// -441.670.
inline constexpr std::string_view solidPhaseFormat =
    R"fmt((' SOLID PHASE DETECTED.',/,' FOR THIS PRESSURE,  TEMP'      ' SHOULD EXCEED ',F8.3,' K, OR',F9.3,' F'))fmt";

// A saturation temperature that did not converge, with its last iterate.
inline constexpr std::string_view saturationFailureFormat =
    R"fmt((' TEMPERATURE ITTERATION FAILED AT T=',E14.7))fmt";
// A two-phase state entered by density and temperature; values Dv, Dl, D.
inline constexpr std::string_view densityTemperatureCoexistenceFormat =
    "(' THE STATE POINT YOU HAVE SPECIFIED CORRESPONDS TO A '    "
    "/' DENSITY IN THE LIQUID VAPOR COEXISTENCE REGION'                "
    "/' THE DENSITY OF THE SATURATED VAPOR IS ',F6.4,' MOLES/LITER'    "
    "/' THE DENSITY OF THE SATURATED LIQUID IS ',F8.4,' MOLES/LITER'   "
    "/' AND THE INPUT DENSITY IS ',F8.4,' MOLES/LITER'                 "
    "/' SATURATED VAPOR IS ASSUMED')";
// A two-phase state entered by pressure and density; values Dv, Dl, D.
inline constexpr std::string_view pressureDensityCoexistenceFormat =
    "(' THE STATE POINT YOU HAVE SPECIFIED CORRESPONDS TO'       "
    "/' A DENSITY IN THE LIQUID VAPOR COEXISTENCE REGION'              "
    "/' DENSITY OF THE SATURATED VAPOR IS',F8.4,' MOLES/LITER'         "
    "/' DENSITY OF THE SATURATED LIQUID IS',F8.4,' MOLES/LITER'        "
    "/' INPUT DENSITY IS',F8.4,' MOLES/LITER'                          "
    "/' SATURATED VAPOR CONDITIONS ARE ASSUMED')";

}  // namespace helium::dialogue::texts
