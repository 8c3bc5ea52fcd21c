#!/usr/bin/env python3
# The n-pentane organic Rankine cycle of NumericFluidCyclesTest, written apart
# from the program with mpmath in 30-digit arithmetic: the twelve-term
# residual part from shared/data/realfluids/n-pentane.tsv (column n_GERG2008),
# the ideal part in tau, the reducing constants and the vapour-pressure
# equation as the program keeps them, every derivative exact. Saturated
# liquid: P from the vapour-pressure equation, the density where the
# equation's pressure meets it.
# Usage: PentaneRankine.py [folder of the .tsv files]
import sys
from mpmath import mp, mpf, exp, log, diff, findroot, sqrt

mp.dps = 30
DATA = sys.argv[1] if len(sys.argv) > 1 else '/work/shared/data/realfluids'

rows = [l.rstrip('\n').split('\t') for l in open(f'{DATA}/n-pentane.tsv') if not l.startswith('#')]
head = rows[0]
TERMS = [dict(zip(head, r + [''] * (len(head) - len(r)))) for r in rows[1:] if len(r) > 2]

R, M, Tc = mpf('8.315952424'), mpf('72.147'), mpf('469.69')
rhoc = mpf('3.182524394') * M
Rm = R / M
C = [mpf(x) for x in ('6.212948', '-6.301861', '3.180197', '-0.748372', '0.06696589')]
T0, P0, h0, s0 = mpf('273.15'), mpf('101.325'), mpf('328.016907988'), mpf('1.046156071')
PSAT = [(2, '-6.49204390961'), (5, '-95.7804465304'), (7, '2780.31360207'), (9, '-73028.8680457'),
        (10, '300469.345073'), (11, '-553408.429369'), (12, '506976.550422'), (13, '-189589.90573'),
        (20, '16261.451717'), (22, '-10814.7045756')]


def alpha_r(tau, d):
    s = mpf(0)
    for t in TERMS:
        v = mpf(t['n_GERG2008']) * d ** int(t['d']) * tau ** mpf(t['t'])
        if t['kind'] == 'exp':
            v *= exp(-d ** int(t['c']))
        s += v
    return s


def alpha0(tau, d):
    tau0 = Tc / T0
    delta0 = P0 * M / (rhoc * R * T0)
    A = (-C[0] * (1 / tau - 1 / tau0) + C[1] * log(tau / tau0) + C[2] * (tau - tau0) + C[3] / 2 * (tau ** 2 - tau0 ** 2)
         + C[4] / 3 * (tau ** 3 - tau0 ** 3))
    B = (C[0] * log(tau / tau0) + C[1] * (tau - tau0) + C[2] / 2 * (tau ** 2 - tau0 ** 2) + C[3] / 3 * (tau ** 3 - tau0 ** 3)
         + C[4] / 4 * (tau ** 4 - tau0 ** 4))
    return log(d * tau0 / (delta0 * tau)) + h0 * tau / (Rm * Tc) - s0 / Rm - 1 - tau * A / Rm + B / Rm


def psat(T):
    r = sqrt(1 - T / Tc)
    return mpf(3364) * exp(sum(mpf(n) * r ** k for k, n in PSAT) * Tc / T)


def p(T, rho):
    d = rho / rhoc
    return rho * Rm * T * (1 + d * diff(lambda x: alpha_r(Tc / T, x), d))


def hs(T, rho):
    tau, d = Tc / T, rho / rhoc
    a0t = diff(lambda x: alpha0(x, d), tau)
    art = diff(lambda x: alpha_r(x, d), tau)
    ard = diff(lambda x: alpha_r(tau, x), d)
    return (Rm * T * (1 + tau * (a0t + art) + d * ard), Rm * (tau * (a0t + art) - alpha0(tau, d) - alpha_r(tau, d)))


def rho_tp(T, P, start):
    return findroot(lambda r: p(T, r) - P, start)


# Condensing at 310 K, pump to 2000 kPa (efficiency 0.8), heated to 450 K,
# turbine back to the condenser pressure (efficiency 0.85).
T1, P2, T3, eta_p, eta_t = mpf(310), mpf(2000), mpf(450), mpf('0.8'), mpf('0.85')
P1 = psat(T1)
rho1 = rho_tp(T1, P1, mpf(600))
h1, s1 = hs(T1, rho1)
h2 = h1 + (P2 - P1) / rho1 / eta_p
rho3 = rho_tp(T3, P2, P2 / (Rm * T3))
h3, s3 = hs(T3, rho3)
T4s = findroot(lambda T: hs(T, rho_tp(T, P1, P1 / (Rm * T)))[1] - s3, mpf(350))
h4s = hs(T4s, rho_tp(T4s, P1, P1 / (Rm * T4s)))[0]
h4 = h3 - eta_t * (h3 - h4s)
T4 = findroot(lambda T: hs(T, rho_tp(T, P1, P1 / (Rm * T)))[0] - h4, T4s)
eta = ((h3 - h4) - (h2 - h1)) / (h3 - h2)
print('P1 %.10g h1 %.10g h2 %.10g h3 %.10g h4s %.10g h4 %.10g T4 %.10g eta %.10g' % (P1, h1, h2, h3, h4s, h4, T4, eta))
