; a source whose name has forty characters
START:	SJMP	START
	END
