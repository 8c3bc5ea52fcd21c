#!/usr/bin/env python3
"""Ethane's viscosity and thermal conductivity by the correlations of Younglove
and Ely (1987) with ethane's coefficients, in 30-digit arithmetic apart from
the program, at given temperature (K) and molar density (mol/dm^3); the
figures of the Ethane transport test. Viscosity in uPa-s, conductivity in
mW/m-K."""
from mpmath import mp, mpf, exp, log, sqrt

mp.dps = 30
R, M = mpf('8.3144'), mpf('30.07')
rho_c = 1 / (mpf('0.004840495976579744') * M)
sigma, eps, F0 = mpf('0.44011'), mpf(240), mpf('0.146388493')
F1, F2, F3, F4 = mpf('2.102436247'), mpf('-1.065920192'), mpf('1.4'), mpf('305.33')
e = [mpf(x) for x in ('-19.03481042', '1799.260494', '15.61316986', '-14972.21136', '0.1130374601', '-21.86440756',
                      '8235.954037')]
c = [mpf(x) for x in ('0.002863803648', '-0.459858003', '77.72750057', '1.38460594e-06', '0.018740040714',
                      '-3.009947821', '-0.04225741011', '1.028764297')]
f1, f2 = mpf('1.545691277'), mpf('-0.5086287855')
G = [mpf(x) for x in ('-693414.06909', '31534.834135', '-610.3375287', '9.9507922459', '-0.028657877948',
                      '9.0922897821e-05', '-5.2750109915e-08', '-14.243593411', '3000')]
C = [mpf(x) for x in ('-3.0328138281', '16.918880086', '-37.189364917', '41.288861858', '-24.61592114',
                      '8.948843096', '-1.8739245042', '0.209661014', '-0.009657044')]


def eta0(T):
    omega = 1 / sum(C[i] * (eps / T) ** (mpf(3 - i) / 3) for i in range(9))
    return F0 * sqrt(T) / (sigma ** 2 * omega)


def viscosity(T, rho):
    eta1 = F1 + F2 * (F3 - log(T / F4)) ** 2
    th = (rho - rho_c) / rho_c
    dense = exp(e[0] + e[1] / T) * (exp(rho ** mpf('0.1') * (e[2] + e[3] / T ** mpf('1.5')) +
                                        th * sqrt(rho) * (e[4] + e[5] / T + e[6] / T ** 2)) - 1)
    return eta0(T) + eta1 * rho + dense


def conductivity(T, rho):
    u = G[8] / T
    cp0 = R * (sum(G[i] * T ** (i - 3) for i in range(7)) + G[7] * u ** 2 * exp(u) / (exp(u) - 1) ** 2)
    lam0 = mpf('0.001') * eta0(T) / M * (mpf('3.75') * R + (cp0 - mpf('2.5') * R) * (f1 + f2 * eps / T))
    L1 = c[0] + c[1] / T + c[2] / T ** 2
    L2 = c[3] + c[4] / T + c[5] / T ** 2
    L3 = c[6] + c[7] / T
    return 1000 * (lam0 + rho * (L1 + L2 * rho) / (1 + L3 * rho))


for T, rho in ((300, 0), (300, '0.04015'), (200, 18), (350, 8)):
    T, rho = mpf(T), mpf(rho)
    print(f'T {T} rho {rho}: eta {mp.nstr(viscosity(T, rho), 12)} uPa-s, lambda {mp.nstr(conductivity(T, rho), 12)} mW/m-K')
