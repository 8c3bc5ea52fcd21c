#!/usr/bin/env python3
# Reference values of the property models the end-to-end tests solve, from
# the published correlations written out here apart from the program (mpmath,
# 30 digits). Run by hand; the build never runs it.
from mpmath import mp, mpf, sqrt, log, findroot

mp.dps = 30
R = mpf('8.31434')

# Air: the heat-capacity fit per kg integrated in closed form; the offsets put
# h(300 K) at HRef and s(300 K, 101.325 kPa) at SRef (per kmol in the Part).
M_AIR = mpf('28.9669')
def h_fit(T):
    T = mpf(T)
    return (-18101000/(2*T**2) + 853030/T - 236360/sqrt(T) - mpf('6447.8')*log(T)
            + mpf('300.72')*sqrt(T) - mpf('0.13861')*T + mpf('3.4807e-5')*T**2)
def s_fit(T):
    T = mpf(T)
    return (-18101000/(3*T**3) + 853030/(2*T**2) - 118180/(mpf('1.5')*T**mpf('1.5')) + mpf('6447.8')/T
            - mpf('300.72')/sqrt(T) - mpf('0.13861')*log(T) + mpf('6.9614e-5')*T)
H_OFF = mpf('8702.525767')/M_AIR - h_fit(300)
S_OFF = mpf('165.157677')/M_AIR - s_fit(300)
r_air = R/M_AIR
def h_air(T): return h_fit(T) + H_OFF
def s_air(T, P): return s_fit(T) + S_OFF - r_air*log(mpf(P)/mpf('101.325'))

def brayton():
    T1, P1, rp, T3, eta_c, eta_t = mpf(300), mpf(100), mpf(10), mpf(1400), mpf('0.85'), mpf('0.9')
    P2 = rp*P1
    h1, s1 = h_air(T1), s_air(T1, P1)
    T2s = findroot(lambda T: s_air(T, P2) - s1, 600)
    h2 = h1 + (h_air(T2s) - h1)/eta_c
    T2 = findroot(lambda T: h_air(T) - h2, 600)
    h3, s3 = h_air(T3), s_air(T3, P2)
    T4s = findroot(lambda T: s_air(T, P1) - s3, 800)
    h4 = h3 - eta_t*(h3 - h_air(T4s))
    eta = ((h3 - h4) - (h2 - h1))/(h3 - h2)
    print('Brayton: T2 =', T2, ' T4s =', T4s, ' eta_th =', eta)

# Ideal gases on a molar basis: h = 100 * sum c theta^(e+1)/(e+1) + offset,
# theta = T/100 K, with h(298.15 K) = HRef.
FITS = {
    'CH4': (-74870, [(-672.87, 0), (439.74, 0.25), (-24.875, 0.75), (323.88, -0.5)]),
    'O2': (0, [(37.432, 0), (0.020102, 1.5), (-178.57, -1.5), (236.88, -2)]),
    'N2': (0, [(39.06, 0), (-512.79, -1.5), (1072.7, -2), (-820.4, -3)]),
    'CO2': (-393520, [(-3.7357, 0), (30.529, 0.5), (-4.1034, 1), (0.024198, 2)]),
    'H2O': (-241820, [(143.05, 0), (-183.54, 0.25), (82.751, 0.5), (-3.6989, 1)]),
}
def h_gas(gas, T):
    href, terms = FITS[gas]
    def raw(T):
        th = mpf(T)/100
        return 100*sum(mpf(str(c))*(log(th) if e == -1 else th**(mpf(str(e))+1)/(mpf(str(e))+1)) for c, e in terms)
    return raw(T) - raw(mpf('298.15')) + href

def combustion():
    # CH4 + 2 (O2 + 3.76 N2) -> CO2 + 2 H2O + 7.52 N2, reactants at 298.15 K.
    HR = h_gas('CH4', mpf('298.15')) + 2*h_gas('O2', mpf('298.15')) + mpf('7.52')*h_gas('N2', mpf('298.15'))
    Tp = findroot(lambda T: h_gas('CO2', T) + 2*h_gas('H2O', T) + mpf('7.52')*h_gas('N2', T) - HR, 2000)
    print('Combustion: T_ad =', Tp)

brayton()
combustion()
