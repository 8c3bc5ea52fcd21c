#!/usr/bin/python3
# Writes SteamIapws95.inc: single-phase states of water away from the critical
# region by IAPWS-95 (Debian's python3-iapws), the independent reference of
# the steam tests. Run: /usr/bin/python3 make_steam_iapws95.py > SteamIapws95.inc
from iapws import IAPWS95

STATES = [  # T [K], P [MPa]
    (280, 0.1), (300, 0.101325), (300, 10), (350, 1), (350, 20),
    (400, 0.1), (400, 5), (450, 0.5), (450, 20), (500, 0.1),
    (500, 10), (550, 2), (600, 0.5), (600, 15), (700, 1),
    (700, 20), (800, 0.1), (800, 10), (1000, 1), (1000, 20),
]

print("// T [K], P [kPa], rho [kg/m3], h [kJ/kg], s [kJ/kg-K] by IAPWS-95 (python3-iapws "
      "1.5.2); made by make_steam_iapws95.py.")
for t, p in STATES:
    w = IAPWS95(T=t, P=p)
    print("{%g, %.6f, %.9g, %.9g, %.9g}," % (t, p * 1000, w.rho, w.h, w.s))
