#!/usr/bin/python3
# Writes SteamIapws95Fluid.inc: single-phase and saturation states of water by
# IAPWS-95 (Debian's python3-iapws), the independent reference of the
# Steam_IAPWS real fluid. Single phase: 275-1000 K up to 100 MPa, leaving out
# the critical region and states within 2 % of the saturation pressure.
# Run: /usr/bin/python3 make_steam_iapws95_fluid.py > SteamIapws95Fluid.inc
import iapws
from iapws import IAPWS95

TEMPERATURES = [275, 300, 350, 400, 450, 500, 550, 600, 650, 700, 800, 900, 1000]
PRESSURES = [1, 10, 100, 1000, 5000, 10000, 20000, 50000, 100000]  # kPa

print("// IAPWS-95 by python3-iapws %s; made by make_steam_iapws95_fluid.py." % iapws.__version__)
print("// Single phase: T [K], P [kPa], rho [kg/m3], h [kJ/kg], s [kJ/kg-K], cp, cv [kJ/kg-K], w [m/s].")
print("constexpr TSinglePhaseRow kSinglePhase[] = {")
for t in TEMPERATURES:
    psat = IAPWS95(T=t, x=0).P * 1000 if t < 647.096 else None
    for p in PRESSURES:
        if 630 <= t <= 680 and 15000 <= p <= 35000:
            continue
        if psat is not None and abs(p - psat) / psat < 0.02:
            continue
        w = IAPWS95(T=t, P=p / 1000.0)
        print("    {%g, %g, %.10g, %.10g, %.10g, %.10g, %.10g, %.10g}," % (t, p, w.rho, w.h, w.s, w.cp, w.cv, w.w))
print("};")
print("// Saturation (phase equilibrium): T [K], P [kPa], v', v'' [m3/kg], h', h'' [kJ/kg], s', s'' [kJ/kg-K].")
print("constexpr TSaturationRow kSaturation[] = {")
for t in [275, 300, 325, 350, 373.15, 400, 450, 500, 550, 600]:
    l = IAPWS95(T=t, x=0)
    v = IAPWS95(T=t, x=1)
    print("    {%g, %.10g, %.10g, %.10g, %.10g, %.10g, %.10g, %.10g}," %
          (t, l.P * 1000, 1 / l.rho, 1 / v.rho, l.h, v.h, l.s, v.s))
print("};")
