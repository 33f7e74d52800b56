#pragma once
// The published transport correlations of helium-4 that go with the reference equation of state:
// the viscosity of NIST Technical Note 1334 (revised 1998), the thermal conductivity of
// Cryogenics 21, 697 (1981), and a Clausius-Mossotti dielectric constant with the
// first-principles polarizability. Units: mass density kg/m3, temperature K, viscosity Pa s,
// thermal conductivity W/(m K), isothermal compressibility 1/Pa, (dp/dT)_rho Pa/K.

namespace helium::transport::reference {

// The zero-density level with the correlation's two branches joined: the low-temperature branch
// up to 90 K, the high-temperature one from 100 K, a quintic smoothstep between them.
double diluteGasViscosity(double temperature);
double viscosity(double massDensity, double temperature);

double diluteGasConductivity(double temperature);
double excessConductivity(double massDensity, double temperature);
// The critical enhancement as published, with the scaled equation's compressibility where it
// applies; finite wherever the compressibility is (it diverges only at the scaled equation's
// own critical point, 5.18992 K and 69.158 kg/m3).
double criticalConductivityEnhancement(double massDensity, double temperature,
                                       double isothermalCompressibility,
                                       double pressureByTemperature, double viscosity);
// The factor that takes the enhancement smoothly to zero outside its 3.5-12 K band: 1 from 4 to
// 11 K, 0 outside 3.5-12 K, a quintic smoothstep between.
double enhancementTaper(double temperature);
double thermalConductivity(double massDensity, double temperature, double isothermalCompressibility,
                           double pressureByTemperature);

// From the molar density in mol/L.
double dielectricConstant(double molarDensity);

}  // namespace helium::transport::reference
