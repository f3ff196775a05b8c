package main

import (
	"math"
	"math/rand"
)

// Seeds whose sequences are recorded in full, shuffles of every length
// 0..200 included: zero (replaced by the source's default seed), small,
// negative, around the 2^31-1 modulus of the seeding generator and the
// extremes of int64.
var mainSeeds = []int64{
	0, 1, -1, 2, 42, 89482311, 2147483647, 2147483646, -2147483647, 2147483648,
	1 << 40, -(1 << 40), math.MaxInt64, math.MinInt64,
	1234567890123456789, -987654321987654321,
}

// More seeds, recorded with shorter shuffles to keep the file small. Several
// are multiples of 2^31-1, which the seeding also maps to the default seed.
var moreSeeds = []int64{
	3, 7, 100, 1000, 65535, 123456789, -42, -89482311, 1700000000,
	1700000000123456789, 4294967295, 4294967296, -2147483648, 4294967294,
	-4294967294, 6442450941, 1 << 62, -(1 << 62), 314159265358979, -271828182845904,
}

const (
	seqLen        = 50
	boundedDraws  = 30
	mainShuffles  = 200
	moreShuffles  = 64
	mixedRounds   = 4
	firstSeedsMin = -1000
	firstSeedsMax = 1000
)

var int31nBounds = []int32{1, 2, 3, 7, 20, 125, math.MaxInt32, 1 << 30, 1<<30 + 1}

// Intn goes through Int31n up to 2^31-1 and through Int63n above.
var intnBounds = []int64{
	1, 2, 3, 7, 20, 125, math.MaxInt32, 1 << 30, 1<<30 + 1,
	1 << 31, 1<<40 + 7, 1<<62 + 1, math.MaxInt64,
}

// 1<<62+1 rejects almost half of the raw draws.
var int63nBounds = []int64{1, 2, 3, 1<<40 + 7, 1 << 62, 1<<62 + 1, math.MaxInt64}

// Shuffles too long to finish, of which only the first swaps are recorded:
// above 2^31 the first draws go through Int63n; 1431655766 makes the
// multiply-shift draw reject about a third of its raw values.
var longShuffleLens = []int64{1<<31 + 5, 1<<31 - 1, 1431655766, 1431655765, 1<<30 + 3, 3000000000}

const longShuffleSwaps = 32

type boundedSeq struct {
	N      string      `json:"n"`
	Values interface{} `json:"values"`
}

type mixedStep struct {
	Op    string `json:"op"`
	N     string `json:"n,omitempty"`
	Value string `json:"value,omitempty"`
	Perm  *[]int `json:"perm,omitempty"` // a pointer, so that an empty permutation is still written
}

type seedVectors struct {
	Seed string `json:"seed"`
	// One fresh generator.
	Int63 []string `json:"int63"`
	// One fresh generator, drawn in this order: all Uint32, then all Int31,
	// then all Float64.
	Uint32  []uint32 `json:"uint32"`
	Int31   []int32  `json:"int31"`
	Float64 []string `json:"float64"`
	// A fresh generator for every bound.
	Int31n []boundedSeq `json:"int31n"`
	Intn   []boundedSeq `json:"intn"`
	Int63n []boundedSeq `json:"int63n"`
	// One fresh generator; entry n is the identity of length n after Shuffle.
	Shuffle [][]int `json:"shuffle"`
	// One fresh generator through an interleaving of all operations.
	Mixed []mixedStep `json:"mixed"`
	// A fresh generator per length; the (i, j) of the first swaps.
	LongShuffle []longShuffle `json:"long_shuffle"`
}

type longShuffle struct {
	N     string      `json:"n"`
	Swaps [][2]string `json:"swaps"`
}

func randVectors() document {
	var items []interface{}
	for _, s := range mainSeeds {
		items = append(items, vectorsForSeed(s, mainShuffles))
	}
	for _, s := range moreSeeds {
		items = append(items, vectorsForSeed(s, moreShuffles))
	}
	return document{
		About: "Sequences of rand.New(rand.NewSource(seed)) written by tools/refvectors. " +
			"64-bit integers are decimal strings, float64 values are IEEE-754 bit patterns in hex. " +
			"first_int63 pairs a seed with the first Int63 of a fresh generator.",
		Lists: []namedList{{Key: "seeds", Items: items}},
		Extra: map[string]interface{}{"first_int63": firstInt63()},
	}
}

func newRand(seed int64) *rand.Rand { return rand.New(rand.NewSource(seed)) }

func vectorsForSeed(seed int64, maxShuffle int) seedVectors {
	v := seedVectors{Seed: i64(seed)}

	r := newRand(seed)
	for i := 0; i < seqLen; i++ {
		v.Int63 = append(v.Int63, i64(r.Int63()))
	}

	r = newRand(seed)
	for i := 0; i < seqLen; i++ {
		v.Uint32 = append(v.Uint32, r.Uint32())
	}
	for i := 0; i < seqLen; i++ {
		v.Int31 = append(v.Int31, r.Int31())
	}
	for i := 0; i < seqLen; i++ {
		v.Float64 = append(v.Float64, bitsHex(math.Float64bits(r.Float64())))
	}

	for _, n := range int31nBounds {
		r = newRand(seed)
		var vals []int32
		for i := 0; i < boundedDraws; i++ {
			vals = append(vals, r.Int31n(n))
		}
		v.Int31n = append(v.Int31n, boundedSeq{N: i64(int64(n)), Values: vals})
	}
	for _, n := range intnBounds {
		r = newRand(seed)
		var vals []string
		for i := 0; i < boundedDraws; i++ {
			vals = append(vals, i64(int64(r.Intn(int(n)))))
		}
		v.Intn = append(v.Intn, boundedSeq{N: i64(n), Values: vals})
	}
	for _, n := range int63nBounds {
		r = newRand(seed)
		var vals []string
		for i := 0; i < boundedDraws; i++ {
			vals = append(vals, i64(r.Int63n(n)))
		}
		v.Int63n = append(v.Int63n, boundedSeq{N: i64(n), Values: vals})
	}

	r = newRand(seed)
	for n := 0; n <= maxShuffle; n++ {
		v.Shuffle = append(v.Shuffle, shuffled(r, n))
	}

	v.Mixed = mixedSequence(newRand(seed))

	for _, n := range longShuffleLens {
		v.LongShuffle = append(v.LongShuffle, longShuffle{N: i64(n), Swaps: firstSwaps(newRand(seed), n)})
	}
	return v
}

type stopShuffle struct{}

// firstSwaps starts r.Shuffle(n) and stops it, by panicking out of the swap
// function, once longShuffleSwaps swaps have been recorded.
func firstSwaps(r *rand.Rand, n int64) (swaps [][2]string) {
	defer func() {
		if e := recover(); e != nil {
			if _, ok := e.(stopShuffle); !ok {
				panic(e)
			}
		}
	}()
	r.Shuffle(int(n), func(i, j int) {
		swaps = append(swaps, [2]string{i64(int64(i)), i64(int64(j))})
		if len(swaps) == longShuffleSwaps {
			panic(stopShuffle{})
		}
	})
	return swaps
}

func shuffled(r *rand.Rand, n int) []int {
	p := make([]int, n)
	for i := range p {
		p[i] = i
	}
	r.Shuffle(n, func(i, j int) { p[i], p[j] = p[j], p[i] })
	return p
}

func mixedSequence(r *rand.Rand) []mixedStep {
	var steps []mixedStep
	intn := func(n int64) {
		steps = append(steps, mixedStep{Op: "intn", N: i64(n), Value: i64(int64(r.Intn(int(n))))})
	}
	int31n := func(n int32) {
		steps = append(steps, mixedStep{Op: "int31n", N: i64(int64(n)), Value: i64(int64(r.Int31n(n)))})
	}
	int63n := func(n int64) {
		steps = append(steps, mixedStep{Op: "int63n", N: i64(n), Value: i64(r.Int63n(n))})
	}
	shuffle := func(n int) {
		p := shuffled(r, n)
		steps = append(steps, mixedStep{Op: "shuffle", N: i64(int64(n)), Perm: &p})
	}
	for round := 0; round < mixedRounds; round++ {
		intn(5)
		steps = append(steps, mixedStep{Op: "float64", Value: bitsHex(math.Float64bits(r.Float64()))})
		shuffle(7)
		steps = append(steps, mixedStep{Op: "int63", Value: i64(r.Int63())})
		intn(math.MaxInt32)
		int31n(10)
		steps = append(steps, mixedStep{Op: "uint32", Value: i64(int64(r.Uint32()))})
		int63n(1000000000000)
		shuffle(1)
		shuffle(0)
		steps = append(steps, mixedStep{Op: "int31", Value: i64(int64(r.Int31()))})
		intn(1 << 40)
		shuffle(33 + round)
		int31n(1<<30 + 1)
		int63n(1<<62 + 1)
		intn(2)
	}
	return steps
}

// firstInt63 records the first Int63 of a fresh generator for a run of small
// seeds, seeds around multiples of 2^31-1, powers of two and the extremes.
func firstInt63() [][2]string {
	var seeds []int64
	for s := int64(firstSeedsMin); s <= firstSeedsMax; s++ {
		seeds = append(seeds, s)
	}
	for k := int64(-4); k <= 4; k++ {
		for d := int64(-2); d <= 2; d++ {
			seeds = append(seeds, k*math.MaxInt32+d)
		}
	}
	for k := uint(11); k <= 62; k++ {
		for _, d := range []int64{-1, 0, 1} {
			seeds = append(seeds, int64(1)<<k+d, -(int64(1)<<k + d))
		}
	}
	seeds = append(seeds, math.MaxInt64, math.MaxInt64-1, math.MinInt64, math.MinInt64+1)
	var out [][2]string
	for _, s := range seeds {
		out = append(out, [2]string{i64(s), i64(newRand(s).Int63())})
	}
	return out
}
