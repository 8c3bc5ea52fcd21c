#!/usr/bin/env python3
"""COPs of the vapour-compression cycles on the real fluids R134a and R32 of
SolveModelsTest, written out apart from the program in 30-digit arithmetic
(mpmath): the residual tables read from shared/data/realfluids/<fluid>.tsv,
the ideal parts of the fluids' .md, and the program's reducing constants,
gas constant and vapour-pressure equations, as the program stores them.
Saturated states: P from the vapour-pressure equation, each density where the
equation's pressure meets it. Cycle: saturated vapour at T_evap, isentropic
compression to Psat(T_cond), saturated liquid at T_cond, throttling.
Usage: RealFluidCycles.py [folder of the .tsv files]"""
import sys
import mpmath as mp

mp.mp.dps = 30
FOLDER = sys.argv[1] if len(sys.argv) > 1 else '/work/shared/data/realfluids'


def residual_table(name):
    rows = []
    for line in open(f'{FOLDER}/{name}.tsv'):
        if line.startswith('#') or line.startswith('i\t'):
            continue
        f = line.rstrip('\n').split('\t')
        c = int(f[5]) if f[1] == 'exp' else 0
        rows.append((mp.mpf(f[2]), int(f[3]), mp.mpf(f[4]), c))
    return rows


def alpha_r(rows, tau, delta):
    return mp.fsum(n * delta ** d * tau ** t * (mp.exp(-delta ** c) if c else 1) for n, d, t, c in rows)


R134A = dict(
    rows=residual_table('R134a'), R=mp.mpf('8.3144'), M=mp.mpf('102.032'), Tc=mp.mpf('374.1799'),
    rhoc=mp.mpf(508),
    alpha0=lambda tau, delta: (mp.log(delta) - mp.mpf('1.019535') + mp.mpf('9.047135') * tau
                               - mp.mpf('1.629789') * mp.log(tau) - mp.mpf('9.723916') * tau ** mp.mpf(-0.5)
                               - mp.mpf('3.92717') * tau ** mp.mpf(-0.75)),
    psat=lambda T: 4059 * mp.exp(mp.mpf('374.18') / T * (
        -mp.mpf('7.686556') * (1 - T / mp.mpf('374.18')) + mp.mpf('2.311791') * (1 - T / mp.mpf('374.18')) ** 1.5
        - mp.mpf('2.039554') * (1 - T / mp.mpf('374.18')) ** 2 - mp.mpf('3.583758') * (1 - T / mp.mpf('374.18')) ** 4)))

R32_PE = [('1.160761', '2.2718538'), ('2.645151', '11.914421'), ('5.794987', '5.1415638'), ('1.129475', '32.768217')]
R32 = dict(
    rows=residual_table('R32'), R=mp.mpf('8.3144'), M=mp.mpf('52.024'), Tc=mp.mpf('351.255'), rhoc=mp.mpf(424),
    alpha0=lambda tau, delta: (mp.log(delta) - mp.mpf('8.258096') + mp.mpf('6.353098') * tau
                               + mp.mpf('3.004486') * mp.log(tau)
                               + mp.fsum(mp.mpf(a) * mp.log(1 - mp.exp(-mp.mpf(b) * tau)) for a, b in R32_PE)),
    psat=lambda T: mp.mpf('5781.16') * mp.exp(mp.mpf('351.255') / T * (
        -mp.mpf('7.44892') * (1 - T / mp.mpf('351.255')) + mp.mpf('1.6886') * (1 - T / mp.mpf('351.255')) ** 1.5
        - mp.mpf('1.908') * (1 - T / mp.mpf('351.255')) ** 2.5 - mp.mpf('2.81') * (1 - T / mp.mpf('351.255')) ** 5)))


def pressure(f, T, rho):
    delta, tau = rho / f['rhoc'], f['Tc'] / T
    return rho * f['R'] / f['M'] * T * (1 + delta * mp.diff(lambda d: alpha_r(f['rows'], tau, d), delta))


def h_s(f, T, rho):
    """kJ/kg and kJ/kg-K, with the equation's own zero."""
    delta, tau = rho / f['rhoc'], f['Tc'] / T
    a = lambda t, d: f['alpha0'](t, d) + alpha_r(f['rows'], t, d)
    at = mp.diff(lambda t: a(t, delta), tau)
    ad = mp.diff(lambda d: alpha_r(f['rows'], tau, d), delta)
    Rm = f['R'] / f['M']
    return Rm * T * (tau * at + 1 + delta * ad), Rm * (tau * at - a(tau, delta))


def saturated(f, T, x, guess):
    P = f['psat'](T)
    rho = mp.findroot(lambda r: pressure(f, T, r) - P, guess)
    return P, rho


def cycle(f, T1, T3, rho_v_guess, rho_l_guess):
    P1, rho1 = saturated(f, T1, 1, rho_v_guess)
    h1, s1 = h_s(f, T1, rho1)
    P2, _ = saturated(f, T3, 1, rho_v_guess * 3)
    _, rho3 = saturated(f, T3, 0, rho_l_guess)
    h3, _ = h_s(f, T3, rho3)
    # The compressor outlet: P2 and s1.
    T2, rho2 = mp.findroot(lambda T, r: [pressure(f, T, r) - P2, h_s(f, T, r)[1] - s1],
                           (T3 + 10, rho_v_guess * 3))
    h2, _ = h_s(f, T2, rho2)
    return (h1 - h3) / (h2 - h1), T2, P1, P2


for name, f, rv, rl in (('R134a', R134A, 10, 1150), ('R32', R32, 15, 950)):
    cop, T2, P1, P2 = cycle(f, mp.mpf('263.15'), mp.mpf('313.15'), rv, rl)
    print(f'{name}: COP {mp.nstr(cop, 10)}  T2 {mp.nstr(T2, 10)} K  P1 {mp.nstr(P1, 10)}  P2 {mp.nstr(P2, 10)} kPa')
