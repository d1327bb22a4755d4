-- The family walk reads its animals by key. It joined the few animals it reached to the whole
-- herd, which the planner read in full once the herd had a few thousand animals, and it found
-- the animal asked for by a scan of the herd even when the code was spelt exactly. Now the
-- list of reached ids lets each one be read by key, and the exact code is looked up through
-- the code index first. The answer is unchanged.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
