package main

import (
	"math"
	"math/rand"
)

// The arguments are generated here and written out with the values, so the
// tests never have to rebuild them.
const mathSeed = 20240611

func mathVectors() document {
	funcs := map[string]func(float64) float64{
		"sin": math.Sin, "cos": math.Cos, "asin": math.Asin, "acos": math.Acos, "atan": math.Atan,
	}
	sets := []struct {
		name  string
		args  []float64
		funcs []string
	}{
		{"trig", trigArgs(), []string{"sin", "cos", "atan"}},
		{"unit", unitArgs(), []string{"asin", "acos", "atan"}},
	}
	doc := document{
		About: "Values of math.Sin, Cos, Asin, Acos and Atan written by tools/refvectors. " +
			"Each row of a set holds the argument and then the value of every function named in " +
			"the set's columns, all as IEEE-754 bit patterns in hex.",
		Extra: map[string]interface{}{},
	}
	for _, s := range sets {
		doc.Extra[s.name+"_columns"] = append([]string{"x"}, s.funcs...)
		var rows []interface{}
		for _, x := range s.args {
			row := []string{bitsHex(math.Float64bits(x))}
			for _, name := range s.funcs {
				row = append(row, bitsHex(math.Float64bits(funcs[name](x))))
			}
			rows = append(rows, row)
		}
		doc.Lists = append(doc.Lists, namedList{Key: s.name, Items: rows})
	}
	return doc
}

func fromBits(b uint64) float64 { return math.Float64frombits(b) }

// around appends x and its n neighbours on either side, ulp by ulp.
func around(out []float64, x float64, n int) []float64 {
	out = append(out, x)
	lo, hi := x, x
	for i := 0; i < n; i++ {
		lo = math.Nextafter(lo, math.Inf(-1))
		hi = math.Nextafter(hi, math.Inf(1))
		out = append(out, lo, hi)
	}
	return out
}

func withNegatives(xs []float64) []float64 {
	out := make([]float64, 0, 2*len(xs))
	for _, x := range xs {
		out = append(out, x, -x)
	}
	return out
}

func specialArgs() []float64 {
	return []float64{
		0, math.Copysign(0, -1), math.Inf(1), math.Inf(-1), math.NaN(),
		fromBits(0xfff8000000000000), fromBits(0x7ff0000000000001), fromBits(0x7ff8000000000000),
	}
}

// tinyArgs are arguments near zero: subnormals up to 1e-5.
func tinyArgs() []float64 {
	xs := []float64{
		fromBits(1), fromBits(2), fromBits(0x000fffffffffffff), math.SmallestNonzeroFloat64 * 12345,
		fromBits(0x0010000000000000), fromBits(0x0010000000000001),
	}
	for e := -300; e <= -5; e += 5 {
		xs = append(xs, math.Pow(10, float64(e)))
	}
	xs = append(xs, 1.4901161193847656e-08, 1e-8*3, 7.450580596923828e-09) // around sqrt(ulp(1))
	return withNegatives(xs)
}

func grid(lo, hi float64, n int, closed bool) []float64 {
	steps := n
	if closed {
		steps = n - 1
	}
	step := (hi - lo) / float64(steps)
	out := make([]float64, 0, n)
	for i := 0; i < n; i++ {
		out = append(out, lo+float64(i)*step)
	}
	return out
}

// trigArgs are the arguments of Sin, Cos and Atan.
func trigArgs() []float64 {
	r := rand.New(rand.NewSource(mathSeed))
	var xs []float64
	xs = append(xs, specialArgs()...)
	xs = append(xs, tinyArgs()...)
	xs = append(xs, grid(0, 2*math.Pi, 10000, false)...)
	xs = append(xs, grid(-4*math.Pi, 4*math.Pi, 4001, true)...)

	// Octant boundaries: multiples of pi/4, where the reduction switches
	// polynomial and sign.
	for k := -80; k <= 80; k++ {
		xs = around(xs, float64(k)*(math.Pi/4), 3)
	}
	// Multiples of pi/4 just below and above the switch to the long reduction.
	for _, k := range []float64{1e6, 683565270, 683565275, 683565276, 683565280} {
		xs = around(xs, k*(math.Pi/4), 2)
	}

	// The reduction threshold 2^29 and large arguments.
	var large []float64
	large = around(large, 1<<29, 4)
	large = around(large, (1<<29)-1, 1)
	large = around(large, (1<<29)+1, 1)
	large = append(large, 1e6, 1e9, 1e15, 1e22, 1e100, 1e300, math.MaxFloat64,
		math.Nextafter(math.MaxFloat64, 0), 3.0e8*math.Pi, 1<<55, 1<<56, 1.5*(1<<55), (1<<56)-8)
	// An argument famously close to a multiple of pi/2 stresses the long
	// reduction's precision.
	large = around(large, math.Ldexp(6381956970095103, 797), 2)
	// Arguments where the long reduction's sum of partial products carries
	// from the low word into the high one and the carry shows in the last
	// bit of the result (found by a search over random arguments; about one
	// in 400000 behaves so).
	for _, b := range []uint64{
		0x7ccdd6851657744c, 0x6ee6b0ff50929ddf, 0x49ffce3db4b13514, 0x549922ab7e33ee21,
		0x5a0f4ef04f67c313, 0x6428cfd7ca416ca8, 0x45aa43a4804b6ae9, 0x7bb92829c2770683,
		0x7d4b6bd77e2c7811, 0x4e0843a9cd9635cd, 0x679a2245f71a5aab, 0x593600822041a225,
	} {
		large = append(large, fromBits(b))
	}
	// Every power of two reaches a different word and bit offset of 4/pi.
	for e := -1074; e <= 1023; e++ {
		large = append(large, math.Ldexp(1, e))
	}
	for e := 29; e <= 1023; e++ {
		large = append(large, math.Ldexp(1+r.Float64(), e))
	}
	xs = append(xs, withNegatives(large)...)

	// Random arguments over many magnitudes.
	for i := 0; i < 5000; i++ {
		b := r.Uint64()
		if b>>52&0x7ff == 0x7ff {
			continue
		}
		xs = append(xs, fromBits(b))
	}
	for i := 0; i < 2500; i++ {
		xs = append(xs, randSign(r)*math.Ldexp(1+r.Float64(), r.Intn(101)-30))
	}
	for i := 0; i < 1500; i++ {
		xs = append(xs, 200*r.Float64()-100)
	}
	for i := 0; i < 2000; i++ {
		xs = append(xs, randSign(r)*math.Ldexp(1+r.Float64(), 27+r.Intn(4)))
	}
	return xs
}

// unitArgs are the arguments of Asin, Acos and Atan: [-1, 1] and just outside.
func unitArgs() []float64 {
	r := rand.New(rand.NewSource(mathSeed + 1))
	var xs []float64
	xs = append(xs, specialArgs()...)
	xs = append(xs, tinyArgs()...)
	xs = append(xs, grid(-1, 1, 10001, true)...)

	var edges []float64
	// 1 - k ulp up to the edge of the domain, and just past it.
	edges = around(edges, 1, 40)
	for k := 1; k <= 20; k++ {
		edges = append(edges, 1-float64(k)*0x1p-30, 1-math.Pow(10, -float64(k)))
	}
	// Where the functions switch formula: 0.7 in Asin; 0.66, 1 and
	// tan(3pi/8) in the arctangent's reduction.
	for _, x := range []float64{0.7, 0.66, 0.5, 2.41421356237309504880, math.Sqrt2 / 2, math.Sqrt(0.51)} {
		edges = around(edges, x, 3)
	}
	// Out of the domain of Asin and Acos.
	edges = append(edges, 1.0000001, 2, 10, 1e300, math.MaxFloat64)
	xs = append(xs, withNegatives(edges)...)

	for i := 0; i < 3000; i++ {
		xs = append(xs, 2*r.Float64()-1)
	}
	for i := 0; i < 500; i++ {
		xs = append(xs, randSign(r)*(1-math.Ldexp(r.Float64(), -r.Intn(53))))
	}
	return xs
}

func randSign(r *rand.Rand) float64 {
	if r.Intn(2) == 0 {
		return -1
	}
	return 1
}
