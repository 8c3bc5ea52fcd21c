#!/usr/bin/env python3
# The real-fluid cycles of SolveModelsTest, written apart from the program
# with mpmath in 30-digit arithmetic: the ammonia refrigeration cycle, the
# transcritical carbon-dioxide heat pump, and the vapour-compression cycles on
# R134a and R32. The residual terms come from shared/data/realfluids/<fluid>.tsv,
# the ideal parts from the fluids' .md, the constants and ancillary equations
# as the program keeps them. Saturated states: P from the vapour-pressure
# equation, each density where the equation's pressure meets it (from the
# ancillary density where the program has one). Refrigeration cycle:
# saturated vapour at T_evap, isentropic compression to Psat(T_cond),
# saturated liquid at T_cond, throttling.
# Usage: RealFluidCycles.py [folder of the .tsv files]
import sys
from mpmath import mp, mpf, exp, log, diff, findroot, nstr

mp.dps = 30
DATA = sys.argv[1] if len(sys.argv) > 1 else '/work/shared/data/realfluids'


def terms(name, column):
    rows = [l.rstrip('\n').split('\t') for l in open(f'{DATA}/{name}.tsv') if not l.startswith('#')]
    head = rows[0]
    out = []
    for r in rows[1:]:
        if len(r) < 3:
            continue
        r += [''] * (len(head) - len(r))
        out.append(dict(zip(head, r)))
    for t in out:
        t['n'] = mpf(t[column])
    return out


def residual(ts, tau, delta):
    s = mpf(0)
    for t in ts:
        k = t['kind']
        if k in ('poly', 'exp'):
            v = t['n'] * delta ** int(t['d']) * tau ** mpf(t['t'])
            if k == 'exp':
                v *= exp(-delta ** int(t['c']))
            s += v
        elif k == 'gauss':
            s += t['n'] * delta ** int(t['d']) * tau ** mpf(t['t']) * exp(
                -mpf(t['alpha']) * (delta - mpf(t['epsilon'])) ** 2 - mpf(t['beta']) * (tau - mpf(t['gamma'])) ** 2)
        else:
            a, b, A, B, C, D, bn = (mpf(t[x]) for x in ('a', 'b', 'A', 'B', 'C', 'D', 'beta_na'))
            sq = (delta - 1) ** 2
            theta = (1 - tau) + A * sq ** (1 / (2 * bn))
            Delta = theta ** 2 + B * sq ** a
            psi = exp(-C * sq - D * (tau - 1) ** 2)
            s += t['n'] * Delta ** b * delta * psi
    return s


class Fluid:
    def __init__(self, ts, ideal, R, M, Tc, Pc, rhoc, psat, liquid, vapour):
        self.ts, self.ideal = ts, ideal
        self.R, self.M, self.Tc, self.Pc, self.rhoc = R / M, M, Tc, Pc, rhoc
        self.psat, self.liquid, self.vapour = psat, liquid, vapour

    def ar_d(self, tau, d):
        return diff(lambda x: residual(self.ts, tau, x), d)

    def p(self, T, rho):
        d = rho / self.rhoc
        return rho * self.R * T * (1 + d * self.ar_d(self.Tc / T, d))

    def hs(self, T, rho):
        tau, d = self.Tc / T, rho / self.rhoc
        a0t = diff(lambda x: self.ideal(x, d), tau)
        art = diff(lambda x: residual(self.ts, x, d), tau)
        h = self.R * T * (1 + tau * (a0t + art) + d * self.ar_d(tau, d))
        s = self.R * (tau * (a0t + art) - self.ideal(tau, d) - residual(self.ts, tau, d))
        return h, s

    def rho_tp(self, T, P, start):
        return findroot(lambda r: self.p(T, r) - P, start)

    def saturated(self, T, x):
        r0 = self.liquid(T) if x == 0 else self.vapour(T)
        rho = findroot(lambda r: self.p(T, r) - self.psat(T), r0)
        return self.hs(T, rho)

    def t_ps(self, P, s, T0, rho0):
        def F(T):
            return self.hs(T, self.rho_tp(T, P, rho0))[1] - s
        T = findroot(F, T0)
        return T, self.hs(T, self.rho_tp(T, P, rho0))[0]


def ammonia():
    Tc, Pc, rhoc = mpf('405.4'), mpf(11333), mpf(225)

    def ideal(tau, d):
        return (log(d) - mpf('15.81502') + mpf('4.255726') * tau - log(tau) + mpf('11.47433985') * tau ** (mpf(1) / 3)
                - mpf('1.296211') * tau ** mpf('-1.5') + mpf('0.5706757') * tau ** mpf('-1.75'))

    def psat(T):
        th = (Tc - T) / Tc
        return Pc * exp(mpf('14.23649') - mpf('3592.871') / T - mpf('0.02202347') * T + mpf('2.162013e-05') * T ** 2 +
                        mpf('0.2515515') * th ** mpf('1.5'))

    def liquid(T):
        th = (Tc - T) / Tc
        return mpf('224.7745') + mpf('470.4293') * th ** (mpf(1) / 3) + mpf('110.8694') * th ** (mpf(2) / 3) + mpf('115.0308') * th

    def vapour(T):
        th = (Tc - T) / Tc
        Z = mpf('0.3785464') - mpf('0.8049173') * th ** (mpf(1) / 3) + mpf('4.48494') * th ** (mpf(2) / 3) - mpf('3.132017') * th
        return psat(T) / (mpf('8.3144') / mpf('17.03') * T * Z)

    return Fluid(terms('Ammonia', 'n'), ideal, mpf('8.3144'), mpf('17.03'), Tc, Pc, rhoc, psat, liquid, vapour)


def carbon_dioxide():
    Tc, Pc, rhoc = mpf('304.128'), mpf('7377.3'), mpf('467.6')
    a = [mpf(x) for x in ('1.99427042', '0.62105248', '0.41195293', '1.04028922', '0.08327678')]
    th_ = [mpf(x) for x in ('3.15163', '6.1119', '6.77708', '11.32384', '27.08792')]

    def ideal(tau, d):
        return log(d) + mpf('8.37304456') - mpf('3.70454304') * tau + mpf('2.5') * log(tau) + sum(
            ai * log(1 - exp(-ti * tau)) for ai, ti in zip(a, th_))

    def psat(T):
        th = 1 - T / Tc
        return Pc * exp((Tc / T) * (mpf('-7.0602087') * th + mpf('1.9391218') * th ** mpf('1.5') - mpf('1.6463597') * th ** 2 -
                                    mpf('3.2995634') * th ** 4))

    def liquid(T):
        th = 1 - T / mpf('304.1282')
        return rhoc * exp(mpf('1.9245108') * th ** mpf('0.34') - mpf('0.62385555') * th ** mpf('0.5') -
                          mpf('0.32731127') * th ** mpf('1.666666667') + mpf('0.39245142') * th ** mpf('1.8333333333'))

    def vapour(T):
        th = 1 - T / mpf('304.1282')
        return rhoc * exp(mpf('-1.7074879') * th ** mpf('0.34') - mpf('0.8227467') * th ** mpf('0.5') - mpf('4.6008549') * th -
                          mpf('10.111178') * th ** mpf('2.3333333333') - mpf('29.742252') * th ** mpf('4.6666666666667'))

    return Fluid(terms('CarbonDioxide', 'n_14digit'), ideal, mpf('8.3144'), mpf('44.01'), Tc, Pc, rhoc, psat, liquid, vapour)


def r134a():
    Tc = mpf('374.18')

    def ideal(tau, d):
        return (log(d) - mpf('1.019535') + mpf('9.047135') * tau - mpf('1.629789') * log(tau)
                - mpf('9.723916') * tau ** mpf('-0.5') - mpf('3.92717') * tau ** mpf('-0.75'))

    def psat(T):
        th = 1 - T / Tc
        return 4059 * exp(Tc / T * (-mpf('7.686556') * th + mpf('2.311791') * th ** mpf('1.5') - mpf('2.039554') * th ** 2 -
                                    mpf('3.583758') * th ** 4))

    # No ancillary densities: the liquid's search starts at one density, the
    # vapour's at the ideal gas.
    return Fluid(terms('R134a', 'n'), ideal, mpf('8.3144'), mpf('102.032'), mpf('374.1799'), mpf(4059), mpf(508), psat,
                 lambda T: mpf(1150), lambda T: psat(T) * mpf('102.032') / (mpf('8.3144') * T))


def r32():
    Tc = mpf('351.255')
    pe = [('1.160761', '2.2718538'), ('2.645151', '11.914421'), ('5.794987', '5.1415638'), ('1.129475', '32.768217')]

    def ideal(tau, d):
        return (log(d) - mpf('8.258096') + mpf('6.353098') * tau + mpf('3.004486') * log(tau) +
                sum(mpf(a) * log(1 - exp(-mpf(b) * tau)) for a, b in pe))

    def psat(T):
        th = 1 - T / Tc
        return mpf('5781.16') * exp(Tc / T * (-mpf('7.44892') * th + mpf('1.6886') * th ** mpf('1.5') -
                                             mpf('1.908') * th ** mpf('2.5') - mpf('2.81') * th ** 5))

    return Fluid(terms('R32', 'n'), ideal, mpf('8.3144'), mpf('52.024'), Tc, mpf('5781.16'), mpf(424), psat,
                 lambda T: mpf(950), lambda T: psat(T) * mpf('52.024') / (mpf('8.3144') * T))


def refrigeration_cycle(f, T1, T3, T2):
    """P1, P2, h1, h2, h3, T2 and COP; T2 starts the compressor outlet's search."""
    P1, P2 = f.psat(T1), f.psat(T3)
    h1, s1 = f.saturated(T1, 1)
    h3, _ = f.saturated(T3, 0)
    T2, h2 = f.t_ps(P2, s1, T2, P2 / (f.R * T2))
    return P1, P2, h1, h2, h3, T2, (h1 - h3) / (h2 - h1)


# Ammonia: evaporating at 263.15 K, condensing at 313.15 K, isentropic compression.
P1, P2, h1, h2, h3, T2, cop = refrigeration_cycle(ammonia(), mpf('263.15'), mpf('313.15'), mpf(380))
print('ammonia: P1 %.10g P2 %.10g h1 %.10g h2 %.10g h3 %.10g T2 %.10g COP %.10g' % (P1, P2, h1, h2, h3, T2, cop))

# Carbon dioxide: evaporating at 273.15 K, compressed isentropically to
# 10 MPa with an efficiency of 0.8, cooled to 308.15 K at 10 MPa.
f = carbon_dioxide()
T1, P2, T3, eta = mpf('273.15'), mpf(10000), mpf('308.15'), mpf('0.8')
h1, s1 = f.saturated(T1, 1)
T2s, h2s = f.t_ps(P2, s1, mpf(360), P2 / (f.R * 360))
h2 = h1 + (h2s - h1) / eta
h3, _ = f.hs(T3, f.rho_tp(T3, P2, mpf(700)))
print('carbon dioxide: P1 %.10g h1 %.10g h2s %.10g h2 %.10g h3 %.10g COP %.10g' %
      (f.psat(T1), h1, h2s, h2, h3, (h2 - h3) / (h2 - h1)))

# R134a and R32: evaporating at 263.15 K, condensing at 313.15 K.
for name, f in (('R134a', r134a()), ('R32', r32())):
    P1, P2, h1, h2, h3, T2, cop = refrigeration_cycle(f, mpf('263.15'), mpf('313.15'), mpf('323.15'))
    print(f'{name}: COP {nstr(cop, 10)}  T2 {nstr(T2, 10)} K  P1 {nstr(P1, 10)}  P2 {nstr(P2, 10)} kPa')


def propane():
    # The 19-term hydrocarbon equation with Propane's coefficients, written
    # out from the fluid's description, and its own ancillary equations.
    Tc, Pc, vc = mpf('369.825'), mpf('4247.09'), mpf('0.004576659038901602')
    d = [1, 1, 2, 2, 3, 5, 8, 8, 3, 3, 8, 5, 6, 1, 5, 7, 2, 3, 15]
    t = ['-0.25', '1.5', '-0.75', '0', '1.25', '1.5', '0.5', '2.5', '1.5', '1.75', '-0.25', '3', '3', '4', '2', '-1',
         '2', '19', '5']
    c = [0] * 8 + [1] * 5 + [2] * 3 + [3] * 3
    n = ['0.2698378', '-1.339252', '-0.02273858', '0.2414973', '-0.03321461', '0.002203323', '5.935588e-05',
         '-1.137457e-06', '-2.379299', '2.337373', '0.001242344', '-0.007352787', '0.001965751', '-0.1402666',
         '-0.0209336', '-0.0002475221', '-0.01482723', '-0.01303038', '3.63467e-05']
    ts = [{'kind': 'exp' if ci else 'poly', 'd': di, 't': ti, 'c': ci, 'n': mpf(ni)} for di, ti, ci, ni in zip(d, t, c, n)]
    pe = [('2.88998', '1.048309'), ('4.474243', '3.05317'), ('8.139803', '11.4228'), ('10.48251', '5.042815')]

    def ideal(tau, dl):
        return (log(dl) - mpf('4.992402') + mpf('4.291476') * tau + mpf('3.021394') * log(tau) +
                sum(mpf(a) * log(1 - exp(-mpf(b) * tau)) for a, b in pe))

    def psat(T):
        th, Tr = 1 - T / Tc, T / Tc
        return exp((mpf('-6.741653') * th + mpf('1.455497') * th ** mpf('1.5') - mpf('1.312986') * th ** mpf('2.5') -
                    mpf('2.111039') * th ** mpf('4.5')) / Tr + log(Pc))

    def series(pairs, T):
        th = 1 - T / Tc
        return exp(sum(mpf(b) * th ** mpf(a) for a, b in pairs) + log(1 / vc))

    liquid = [('0.2', '0.2758388'), ('0.4', '1.810924'), ('0.6', '-0.8907309'), ('1.8', '0.1273854')]
    vapour = [('0.1', '0.5312985'), ('0.2', '-1.702073'), ('0.8', '-4.998449'), ('2.4', '-12.18881'),
              ('5.8', '-42.75035'), ('13.9', '-107.8777')]
    return Fluid(ts, ideal, mpf('8.31434'), mpf('44.09562'), Tc, Pc, 1 / vc, psat, lambda T: series(liquid, T),
                 lambda T: series(vapour, T))


# R290 (propane): the same refrigeration cycle.
P1, P2, h1, h2, h3, T2, cop = refrigeration_cycle(propane(), mpf('263.15'), mpf('313.15'), mpf('323.15'))
print(f'R290: COP {nstr(cop, 10)}  T2 {nstr(T2, 10)} K  P1 {nstr(P1, 10)}  P2 {nstr(P2, 10)} kPa  '
      f'h2 - h1 {nstr(h2 - h1, 10)}  h1 - h3 {nstr(h1 - h3, 10)} kJ/kg')
