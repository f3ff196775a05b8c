package main

// A plain, literal rendering of the map generation as the rules describe it,
// on the reference platform's generator and math package. The client's tests
// compare their maps against the digests written here.

import (
	"encoding/binary"
	"hash/fnv"
	"math"
	"math/rand"
)

type vec struct{ X, Y float64 }

func (v vec) plus(o vec) vec           { return vec{v.X + o.X, v.Y + o.Y} }
func (v vec) minus(o vec) vec          { return vec{v.X - o.X, v.Y - o.Y} }
func (v vec) mult(f float64) vec       { return vec{v.X * f, v.Y * f} }
func (v vec) div(f float64) vec        { return vec{v.X / f, v.Y / f} }
func (v vec) distNS(o vec) float64     { dx, dy := v.X-o.X, v.Y-o.Y; return dx*dx + dy*dy }
func (v vec) dist(o vec) float64       { return math.Sqrt(v.distNS(o)) }
func floatEquals(a, b, e float64) bool { return math.Abs(a-b) <= e }
func (v vec) equals(o vec, e float64) bool {
	return floatEquals(v.X, o.X, e) && floatEquals(v.Y, o.Y, e)
}
func (v vec) normalise() vec { return v.div(math.Max(math.Abs(v.X), math.Abs(v.Y))) }
func isIn(num, b1, b2, e float64) bool {
	if b1 > b2 {
		b1, b2 = b2, b1
	}
	return b1-e <= num && num <= b2+e
}
func (v vec) isIn(b1, b2 vec, e float64) bool {
	return isIn(v.X, b1.X, b2.X, e) && isIn(v.Y, b1.Y, b2.Y, e)
}

type line struct{ A, B vec }

func (l line) length() float64 { return l.A.dist(l.B) }

func (l line) pointDist(p vec) float64 {
	dA := p.dist(l.A)
	dB := p.dist(l.B)
	L := l.length()
	if math.Acos((dA*dA+L*L-dB*dB)/(2*dA*L)) > math.Pi/2 {
		return dA
	}
	if math.Acos((L*L+dB*dB-dA*dA)/(2*dB*L)) > math.Pi/2 {
		return dB
	}
	s := (dA + dB + L) / 2
	area := math.Sqrt(s * (s - dA) * (s - dB) * (s - L))
	return area / (L / 2)
}

func (l line) intersect(l2 line) bool {
	A1, B1, A2, B2 := l.A, l.B, l2.A, l2.B
	d1 := B1.minus(A1).normalise()
	d2 := B2.minus(A2).normalise()
	if d1.equals(d2, 1e-5) {
		return false
	}
	t := ((A1.X-A2.X)*(B2.Y-A2.Y) - (A1.Y-A2.Y)*(B2.X-A2.X)) /
		((B2.X-A2.X)*(B1.Y-A1.Y) - (B2.Y-A2.Y)*(B1.X-A1.X))
	c := A1.plus(B1.minus(A1).mult(t))
	return c.isIn(A1, B1, 1e-5) && c.isIn(A2, B2, 1e-5)
}

type edge struct {
	n1, n2 int
	l      line
}

type genArgs struct {
	nodes                                             int
	bonusE, crossE, minNE, minNN, maxNN, maxBE, maxCE float64
	radiusProb                                        float64
}

type mapData struct {
	args                       genArgs
	nodes                      []vec
	matrix                     [][]bool
	dist                       [][]int
	radius                     float64
	beNum, beMax, bcNum, bcMax int
	edges                      []edge
	degree                     []int
	closeness, eigen           []float64
	r                          *rand.Rand
}

func presetArgs(seed int64, mode int) genArgs {
	nodes := map[int]int{0: 20, 1: 45, 2: 80, 3: 125, 10: 10}[mode]
	cross := map[int]float64{0: 0.2, 1: 0.2, 2: 0.1, 3: 0.1, 10: 0.2}[mode]
	prob := map[int]float64{0: 0.05, 1: 0.5, 2: 1.0, 3: 1.0, 10: 0.01}[mode]
	r := rand.New(rand.NewSource(seed))
	bonusE := 0.5 + (0.9-0.5)*r.Float64()
	crossE := 0 + (cross-0)*r.Float64()
	return genArgs{nodes, bonusE, crossE, 1.0, 2.0, 3.0, 4.0, 4.5, prob}
}

func crosses(tested edge, list []edge) bool {
	for _, e := range list {
		if e.n1 == tested.n1 || e.n1 == tested.n2 || e.n2 == tested.n1 || e.n2 == tested.n2 {
			continue
		}
		if e.l.intersect(tested.l) {
			return true
		}
	}
	return false
}

func (d *mapData) addEdge(e edge) {
	d.edges = append(d.edges, e)
	d.matrix[e.n1][e.n2] = true
	d.matrix[e.n2][e.n1] = true
}

func (d *mapData) potential(maxLen float64) []edge {
	var out []edge
	for i := 0; i < d.args.nodes; i++ {
		for j := i + 1; j < d.args.nodes; j++ {
			if d.matrix[i][j] || !(d.nodes[i].dist(d.nodes[j]) <= maxLen) {
				continue
			}
			l := line{d.nodes[i], d.nodes[j]}
			ok := true
			for k := 0; k < d.args.nodes; k++ {
				if k != i && k != j && l.pointDist(d.nodes[k]) < d.args.minNE {
					ok = false
				}
			}
			if ok {
				out = append(out, edge{i, j, l})
			}
		}
	}
	d.r.Shuffle(len(out), func(a, b int) { out[a], out[b] = out[b], out[a] })
	return out
}

func (d *mapData) addFirst(kept []edge, fraction float64) int {
	count := int(math.Ceil(float64(len(kept)) * fraction))
	for _, e := range kept[:count] {
		d.addEdge(e)
	}
	return count
}

func generate(seed int64, a genArgs) *mapData {
	n := a.nodes
	d := &mapData{args: a, r: rand.New(rand.NewSource(seed)), nodes: []vec{{0, 0}}}
	d.matrix = make([][]bool, n)
	for i := range d.matrix {
		d.matrix[i] = make([]bool, n)
	}
	for len(d.nodes) < n {
		p := d.r.Intn(len(d.nodes))
		f1 := d.r.Float64()
		f2 := d.r.Float64()
		phi := (f1 + f1) * math.Pi
		dd := a.minNN + (a.maxNN-a.minNN)*f2
		q := vec{d.nodes[p].X + math.Cos(phi)*dd, d.nodes[p].Y + math.Sin(phi)*dd}
		reject := false
		for _, o := range d.nodes {
			reject = reject || o.dist(q) < a.minNN
		}
		for _, e := range d.edges {
			reject = reject || e.l.pointDist(q) < a.minNE
		}
		if reject {
			continue
		}
		ne := edge{p, len(d.nodes), line{d.nodes[p], q}}
		for k, o := range d.nodes {
			reject = reject || (k != p && ne.l.pointDist(o) < a.minNE)
		}
		if reject || crosses(ne, d.edges) {
			continue
		}
		r := math.Sqrt(q.X*q.X + q.Y*q.Y)
		if r > d.radius {
			if d.r.Float64() < a.radiusProb {
				d.radius = r
			} else {
				continue
			}
		}
		d.addEdge(ne)
		d.nodes = append(d.nodes, q)
	}
	var kept []edge
	for _, c := range d.potential(a.maxBE) {
		if !crosses(c, kept) && !crosses(c, d.edges) {
			kept = append(kept, c)
		}
	}
	d.beMax = len(kept)
	d.beNum = d.addFirst(kept, a.bonusE)
	kept = nil
	for _, c := range d.potential(a.maxCE) {
		if crosses(c, d.edges) {
			kept = append(kept, c)
		}
	}
	d.bcMax = len(kept)
	d.bcNum = d.addFirst(kept, a.crossE)

	const inf = math.MaxInt32
	d.dist = make([][]int, n)
	for i := range d.dist {
		d.dist[i] = make([]int, n)
		for j := range d.dist[i] {
			switch {
			case i == j:
				d.dist[i][j] = 0
			case d.matrix[i][j]:
				d.dist[i][j] = 1
			default:
				d.dist[i][j] = inf
			}
		}
	}
	for k := 0; k < n; k++ {
		for i := 0; i < n; i++ {
			for j := 0; j < n; j++ {
				if d.dist[i][k] != inf && d.dist[k][j] != inf && d.dist[i][k]+d.dist[k][j] < d.dist[i][j] {
					d.dist[i][j] = d.dist[i][k] + d.dist[k][j]
				}
			}
		}
	}
	adj := make([][]float64, n)
	for i := 0; i < n; i++ {
		adj[i] = make([]float64, n)
		deg := 0
		sum := 0.0
		for j := 0; j < n; j++ {
			if d.matrix[i][j] {
				deg++
				adj[i][j] = 1.0
			}
			sum += float64(d.dist[i][j])
		}
		d.degree = append(d.degree, deg)
		d.closeness = append(d.closeness, float64(n-1)/sum)
	}
	d.eigen = powerIteration(adj)
	return d
}

func norm(v []float64) float64 {
	s := 0.0
	for _, x := range v {
		s += x * x
	}
	return math.Sqrt(s)
}

func powerIteration(a [][]float64) []float64 {
	n := len(a)
	v := make([]float64, n)
	for i := range v {
		v[i] = 1
	}
	l := norm(v)
	for i := range v {
		v[i] /= l
	}
	for iter := 0; iter < 1000; iter++ {
		w := make([]float64, n)
		for i := 0; i < n; i++ {
			sum := 0.0
			for k := 0; k < n; k++ {
				sum += a[i][k] * v[k]
			}
			w[i] = sum
		}
		l := norm(w)
		for i := range w {
			w[i] /= l
		}
		diff := make([]float64, n)
		for i := range w {
			diff[i] = w[i] - v[i]
		}
		if norm(diff) < 1e-6 {
			return w
		}
		v = w
	}
	return v
}

// digest is FNV-1a 64 over the map's numbers as little-endian 64-bit words:
// counts and indices as integers, doubles as their bit patterns.
func (d *mapData) digest() string {
	h := fnv.New64a()
	put := func(u uint64) {
		var b [8]byte
		binary.LittleEndian.PutUint64(b[:], u)
		h.Write(b[:])
	}
	pf := func(f float64) { put(math.Float64bits(f)) }
	pi := func(i int) { put(uint64(int64(i))) }
	pi(len(d.nodes))
	for _, v := range d.nodes {
		pf(v.X)
		pf(v.Y)
	}
	pi(len(d.edges))
	for _, e := range d.edges {
		pi(e.n1)
		pi(e.n2)
	}
	pi(d.beNum)
	pi(d.beMax)
	pi(d.bcNum)
	pi(d.bcMax)
	pf(d.radius)
	pf(d.args.bonusE)
	pf(d.args.crossE)
	for _, row := range d.dist {
		for _, x := range row {
			pi(x)
		}
	}
	for _, x := range d.degree {
		pi(x)
	}
	for _, x := range d.closeness {
		pf(x)
	}
	for _, x := range d.eigen {
		pf(x)
	}
	return bitsHex(h.Sum64())
}

// startTable is the start-distance table of a new state of `players`
// players: 1000 random tuples from a generator seeded with 0, threshold 0.05.
func startTable(dist [][]int, players int) []int {
	r := rand.New(rand.NewSource(0))
	df := make([][]int, players-1)
	for s := 0; s < 1000; s++ {
		t := make([]int, players)
		for i := range t {
			t[i] = r.Intn(len(dist))
		}
		m := math.MaxInt32
		for i := 0; i < players-1; i++ {
			for j := i + 1; j < players; j++ {
				if dist[t[i]][t[j]] < m {
					m = dist[t[i]][t[j]]
				}
				for len(df[i]) <= m {
					df[i] = append(df[i], 0)
				}
				df[i][m]++
			}
		}
	}
	out := make([]int, players+1)
	for p := 2; p <= players; p++ {
		e := df[p-2]
		for k := len(e) - 1; k >= 1; k-- {
			e[k-1] += e[k]
		}
		out[p] = 1
		for k := 3; k < len(e); k++ {
			if float64(e[k])/float64(e[0]) > 0.05 {
				out[p] = k
			}
		}
	}
	return out
}

func mapVectors() document {
	type preset struct{ mode, seeds int }
	presets := []preset{{0, 400}, {1, 300}, {2, 150}, {3, 120}, {10, 400}}
	var digests []interface{}
	var full []interface{}
	var tables []interface{}
	for _, p := range presets {
		for k := 0; k < p.seeds; k++ {
			seed := int64(k)*2654435761 - 7777777
			if k == 1 {
				seed = math.MinInt64
			} else if k == 2 {
				seed = math.MaxInt64
			}
			d := generate(seed, presetArgs(seed, p.mode))
			digests = append(digests, map[string]interface{}{"mode": p.mode, "seed": i64(seed), "digest": d.digest()})
			if k < 3 {
				var nodes []string
				for _, v := range d.nodes {
					nodes = append(nodes, bitsHex(math.Float64bits(v.X)), bitsHex(math.Float64bits(v.Y)))
				}
				var edges []int
				for _, e := range d.edges {
					edges = append(edges, e.n1, e.n2)
				}
				full = append(full, map[string]interface{}{"mode": p.mode, "seed": i64(seed), "nodes": nodes,
					"edges": edges, "BENum": d.beNum, "BEMax": d.beMax, "BCNum": d.bcNum, "BCMax": d.bcMax,
					"Radius": bitsHex(math.Float64bits(d.radius))})
			}
			if k < 10 {
				for players := 2; players <= 8; players++ {
					tables = append(tables, map[string]interface{}{"mode": p.mode, "seed": i64(seed),
						"players": players, "table": startTable(d.dist, players)})
				}
			}
		}
	}
	return document{
		About: "Maps generated by a plain rendering of the generation rules on the reference platform. " +
			"digest: FNV-1a 64 over little-endian 64-bit words (node count, node X/Y bits, edge count, edge ends, " +
			"BENum, BEMax, BCNum, BCMax, Radius/BonusE/CrossE bits, distances row by row, degrees, closeness bits, " +
			"eigenvector bits). full: nodes as X,Y bit patterns and edges as n1,n2 pairs. startTables: the " +
			"start-distance table of a new state with that many players.",
		Lists: []namedList{{"digests", digests}, {"full", full}, {"startTables", tables}},
	}
}
