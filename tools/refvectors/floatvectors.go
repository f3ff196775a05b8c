package main

import (
	"encoding/json"
	"math"
	"math/rand"
)

// floatVectors: doubles as encoding/json writes them (the shortest digits
// that read back, plain or exponent notation by magnitude), over the
// boundaries of both notations, integers, powers of ten and two, subnormals
// and random bit patterns of every magnitude.
func floatVectors() document {
	var values []float64
	add := func(v float64) {
		if !math.IsNaN(v) && !math.IsInf(v, 0) {
			values = append(values, v, -v)
		}
	}
	for _, v := range []float64{0, 1, 1000, 987.5, 1e-5, 1e-6, 1e-7, 1.5e-10, 1e20, 1e21, 1e22,
		1.2345678901234568e17, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 100.5, 12345.678, 1e-6 - 1e-22,
		1e21 - 65536, math.MaxFloat64, math.SmallestNonzeroFloat64, 2.2250738585072014e-308,
		9007199254740992, 9007199254740993, 1e15, 1e16, 1e17, 123456789, 0.000001234, 5e-324,
		-100.0 / 3, 1000.0 / 6, 1e100, 1e-100, 1.7976931348623157e308} {
		add(v)
	}
	for e := -330; e <= 310; e++ {
		add(math.Pow10(e))
		add(3 * math.Pow10(e))
	}
	for e := -1074; e <= 1023; e += 7 {
		add(math.Ldexp(1, e))
	}
	r := rand.New(rand.NewSource(42))
	for i := 0; i < 3000; i++ {
		add(math.Float64frombits(r.Uint64()))
	}
	for i := 0; i < 1000; i++ {
		add(float64(r.Intn(2000001)-1000000) / 1000) // ratings and their changes
		add(r.Float64() * math.Pow10(r.Intn(50)-25))
	}
	items := make([]interface{}, 0, len(values))
	for _, v := range values {
		text, err := json.Marshal(v)
		if err != nil {
			panic(err)
		}
		items = append(items, [2]string{bitsHex(math.Float64bits(v)), string(text)})
	}
	return document{
		About: "float64 bit patterns and the text encoding/json writes for them",
		Lists: []namedList{{Key: "floats", Items: items}},
	}
}
