;; A fixture of letter-to-sound rules: one phoneme a letter, c and e by context.
(set! cmu_lts_rules '(
(a
 (((ae1 1) ae1)))
(b
 (((b 1) b)))
(c
 ((n.name is e)
  (((s 1) s))
  ((n.name is k)
   (((_epsilon_ 1) _epsilon_))
   (((k 1) k)))))
(d
 (((d 1) d)))
(e
 ((n.name is #)
  (((_epsilon_ 0.9) (eh1 0.1) _epsilon_))
  (((eh1 1) eh1))))
(f
 (((f 1) f)))
(g
 (((g 1) g)))
(h
 (((hh 1) hh)))
(i
 (((ih1 1) ih1)))
(j
 (((jh 1) jh)))
(k
 (((k 1) k)))
(l
 (((l 1) l)))
(m
 (((m 1) m)))
(n
 (((n 1) n)))
(o
 (((aa1 1) aa1)))
(p
 (((p 1) p)))
(q
 (((k 1) k)))
(r
 (((r 1) r)))
(s
 (((s 1) s)))
(t
 (((t 1) t)))
(u
 (((ah1 1) ah1)))
(v
 (((v 1) v)))
(w
 (((w 1) w)))
(x
 (((k-s 1) k-s)))
(y
 (((y 1) y)))
(z
 (((z 1) z)))
))
