#!/usr/bin/env python3
"""COPs of the vapour-compression cycles of SolveModelsTest, from the Martin-Hou
equation of state written out apart from the program: R134a with the set of
the program's own, R12 with Downing's 1974 set (shared/data/martin-hou).
Cycle: saturated vapour at T_evap, isentropic compression to Psat(T_cond),
saturated liquid at T_cond, throttling. English units throughout; the COP is
a ratio of enthalpy differences, so it needs no conversion."""
import math

J = 0.185053

R134A = dict(
    ln_form=True, R=0.1051781, b=0.005535127, Tc=673.65, K=5.475,
    A=[None, None, -4.447446, 0.08630833, -0.001001713, -1.063691e-6],
    B=[None, None, 0.002352, -2.961652e-5, 0, 1.079076e-8],
    C=[None, None, -131.4301, 3.856549, 0, -0.0003137839],
    Vp=[-6036.23, 16.4299, -0.00161558, 2.78366, 0, 0],
    Lf=[31.976, 51.16709, 63.9001, -72.21399, 49.30054, 0, 0],
    cv=[0.02597217, 0.00033646, -9.37488e-8, 0, 0], X=50.373666, Y=-0.094348)
R12 = dict(
    ln_form=False, R=0.088734, b=0.0065093886, Tc=693.3, K=5.475,
    A=[None, None, -3.40972713, 0.0602394465, -5.4873701e-04, 0.0],
    B=[None, None, 1.59434848e-03, -1.87961843e-05, 0.0, 3.468834e-09],
    C=[None, None, -56.7627671, 1.31139908, 0.0, -2.54390678e-05],
    Vp=[39.88381727, -3436.632228, -12.47152228, 4.73044244e-03, 0.0, 0.0],
    Lf=[34.84, 53.341187, 0.0, 18.69137, 0.0, 21.98396, -3.150994],
    cv=[8.0945e-03, 3.32662e-04, -2.413896e-07, 6.72363e-11, 0.0], X=39.556551, Y=-0.016537936)


def pressure(f, T, v):
    w = v - f['b']
    E = math.exp(-f['K'] * T / f['Tc'])
    return f['R'] * T / w + sum((f['A'][i] + f['B'][i] * T + f['C'][i] * E) / w ** i for i in range(2, 6))


def dpdv(f, T, v, d=1e-7):
    return (pressure(f, T, v * (1 + d)) - pressure(f, T, v * (1 - d))) / (2 * v * d)


def psat(f, T):
    a, b, c, d, e, _ = f['Vp']
    if f['ln_form']:
        return math.exp(a / T + b + c * T + d * (1 - T / f['Tc']) ** 1.5 + e * T * T)
    return 10 ** (a + b / T + c * math.log10(T) + d * T)


def dlnpsat_dT(f, T, d=1e-5):
    return (math.log(psat(f, T + d)) - math.log(psat(f, T - d))) / (2 * d)


def vapour_volume(f, T, P):
    v = f['R'] * T / P
    for _ in range(200):
        dv = (pressure(f, T, v) - P) / dpdv(f, T, v)
        v -= dv
        if abs(dv) < 1e-14 * v:
            break
    return v


def liquid_volume(f, T):
    x = 1 - T / f['Tc']
    a, b, c, d, e, ff, g = f['Lf']
    return 1 / (a + b * x ** (1 / 3) + c * x ** (2 / 3) + d * x + e * x ** (4 / 3) + ff * x ** 0.5 + g * x * x)


def enthalpy(f, T, v, P):
    a, bb, c, d, ff = f['cv']
    w = v - f['b']
    E = math.exp(-f['K'] * T / f['Tc'])
    h = a * T + bb * T ** 2 / 2 + c * T ** 3 / 3 + d * T ** 4 / 4 - ff / T + J * P * v
    h += J * sum(f['A'][i] / ((i - 1) * w ** (i - 1)) for i in range(2, 6))
    h += J * E * (1 + f['K'] * T / f['Tc']) * sum(f['C'][i] / ((i - 1) * w ** (i - 1)) for i in range(2, 6))
    return h + f['X']


def entropy(f, T, v):
    a, bb, c, d, ff = f['cv']
    w = v - f['b']
    E = math.exp(-f['K'] * T / f['Tc'])
    s = a * math.log(T) + bb * T + c * T ** 2 / 2 + d * T ** 3 / 3 - ff / (2 * T * T) + J * f['R'] * math.log(w)
    s -= J * sum(f['B'][i] / ((i - 1) * w ** (i - 1)) for i in range(2, 6))
    s += J * (f['K'] / f['Tc']) * E * sum(f['C'][i] / ((i - 1) * w ** (i - 1)) for i in range(2, 6))
    return s + f['Y']


def cop(f, t_evap_k, t_cond_k):
    T1, T3 = t_evap_k * 1.8, t_cond_k * 1.8
    P1, P2 = psat(f, T1), psat(f, T3)
    v1 = vapour_volume(f, T1, P1)
    h1, s1 = enthalpy(f, T1, v1, P1), entropy(f, T1, v1)
    lo, hi = T3, 2 * T3  # the compressor exit lies above T_cond
    for _ in range(200):
        T2 = (lo + hi) / 2
        if entropy(f, T2, vapour_volume(f, T2, P2)) < s1:
            lo = T2
        else:
            hi = T2
    h2 = enthalpy(f, T2, vapour_volume(f, T2, P2), P2)
    vg3 = vapour_volume(f, T3, P2)
    hfg3 = J * T3 * (vg3 - liquid_volume(f, T3)) * P2 * dlnpsat_dT(f, T3)
    h3 = enthalpy(f, T3, vg3, P2) - hfg3
    return (h1 - h3) / (h2 - h1), T2 / 1.8


for name, f in (('R134a_mh', R134A), ('R12', R12)):
    c, t2 = cop(f, 263.15, 313.15)
    print(f'{name}: COP {c:.10f}, compressor exit {t2:.6f} K')
